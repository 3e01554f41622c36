#include "exchange/tabla_completa.h"

#include "db/database.h"
#include "db/program_state.h"
#include "files/reemplazo.h"
#include "exchange/intercambio.h"
#include "exchange/tabla_dinamica.h"
#include "exchange/xlsx_libro.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QDir>
#include <QRegularExpression>
#include <QVector>
#include <algorithm>
#include <optional>
#include <utility>

namespace vel::exchange {

namespace {

const QString kTitulo = QStringLiteral("VELMORIAS");
const QString kArchivoBase = QStringLiteral("TablaCompletaVELMORIAS.db");
const QString kArchivoLibro = QStringLiteral("Tabla_CompletaVELMORIAS.xlsx");
const QString kCuatro = QStringLiteral("'    '");

// A column of the table: its name, its declared type and, for text, the
// length of the field it comes from (what the capture and the catalogues
// admit), by which the workbook sizes it without reading its values.
struct Columna {
    QString nombre;
    QString tipo;
    int largo = 0;
};

Columna texto(const char* nombre, int largo)
{
    return {QString::fromLatin1(nombre), QStringLiteral("TEXT"), largo};
}

Columna otra(const char* nombre, const char* tipo)
{
    return {QString::fromLatin1(nombre), QString::fromLatin1(tipo), 0};
}

QVector<Columna> columnasIniciales()
{
    return {texto("CEDOCVE", 2),       texto("CJURCVE", 2),       texto("CMPOCVE", 3),
            texto("CLOCCVE", 4),       texto("CTUNCVE", 1),       texto("NOVEK", 11),
            texto("FOLIO", 8),         otra("FECHAALTA", "DATE"), texto("CEDULARESP", 15),
            texto("PATERNO", 15),      texto("MATERNO", 15),      texto("NOMBRE", 25),
            texto("CURP", 18),         otra("EDAD", "INTEGER"),   texto("CVEEDAD", 1),
            texto("SEXO", 1),          texto("ENTRESIDENCIA", 2), texto("MUNRESIDENCIA", 3),
            texto("DERHAB", 1),        texto("ZAFI", 10),         texto("ZAFI_DV", 2),
            texto("TIPOVELMORIA", 1),  texto("MOTATE", 1),        texto("TIPOCAMA", 1),
            texto("ENVIADOA", 1),      texto("MP", 1),            texto("CERTIFICADO", 9),
            texto("AFECPRIN", 4),      texto("IRA", 1),           texto("PLANEDA", 1),
            otra("SOBRESEDA", "INTEGER")};
}

QVector<Columna> columnasFinales()
{
    return {otra("FECHAINGRESO", "DATE"),  otra("HORASESTANCIA", "INTEGER"), otra("MES_ESTADISTICO", "INTEGER"),
            texto("MES_NOMBRE", 11),       texto("HORAINIATE", 2),           texto("MININIATE", 2),
            texto("HORATERATE", 2),        texto("MINTERATE", 2),            texto("MORVEL", 2)};
}

// The "0" belongs to the prefix: Afec01 .. Afec09, Afec010, Afec011 ...
QStringList nombresGrupo(const QString& prefijo, int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << prefijo + QString::number(i);
    return l;
}

QVector<Columna> todas(const TablaCompleta::Grupos& g)
{
    QVector<Columna> c = columnasIniciales();
    // Condition and procedure codes, medicine keys, licence numbers.
    const std::pair<QStringList, int> grupos[] = {
        {nombresGrupo(QStringLiteral("Afec0"), g.afecciones), 4},
        {nombresGrupo(QStringLiteral("promed0"), g.procedimientos), 4},
        {nombresGrupo(QStringLiteral("medicapre0"), g.medicamentos), 5},
        {nombresGrupo(QStringLiteral("CEDULA0"), g.interconsultas), 15}};
    for (const auto& [nombres, largo] : grupos)
        for (const QString& n : nombres)
            c << Columna{n, QStringLiteral("TEXT"), largo};
    c += columnasFinales();
    return c;
}

QString definiciones(const QVector<Columna>& c)
{
    QStringList l;
    for (const Columna& x : c)
        l << db::quoteIdentifier(x.nombre) + QLatin1Char(' ') + x.tipo;
    return l.join(QStringLiteral(", "));
}

// A group's own table in the work database: one row per sheet that has rows
// in it, keyed by the sheet's rowid and written in that order, so that the
// sheets, read in rowid order, meet their groups page after page.
struct Grupo {
    QString alias;     // also names the table: G<alias>
    QString llenado;   // SELECT of NOVEK, FOLIO, FECHAALTA and the columns c1..cn
    int columnas = 0;
};

QString creaGrupo(const Grupo& g)
{
    QStringList cols;
    for (int i = 1; i <= g.columnas; ++i)
        cols << QStringLiteral("c%1").arg(i);
    return QStringLiteral("CREATE TABLE tr.G%1 (r INTEGER PRIMARY KEY, %2)").arg(g.alias, cols.join(QStringLiteral(", ")));
}

QString llenaGrupo(const Grupo& g)
{
    QStringList cols;
    for (int i = 1; i <= g.columnas; ++i)
        cols << QStringLiteral("X.c%1").arg(i);
    return QStringLiteral("INSERT INTO tr.G%1 SELECT V.rowid, %2 FROM (%3) AS X JOIN main.VELMORIAS AS V "
                          "ON V.NOVEK = X.NOVEK AND V.FOLIO = X.FOLIO AND V.FECHAALTA = X.FECHAALTA ORDER BY V.rowid")
        .arg(g.alias, cols.join(QStringLiteral(", ")), g.llenado);
}

// Columns taken by number (conditions, procedures): the value numbered i, or
// four blanks when the sheet has none with that number.
std::optional<Grupo> grupoNumerado(const QString& alias, const QString& tabla, const QString& numero,
                                   const QString& valor, int n, QStringList& select)
{
    if (n == 0)
        return std::nullopt;
    QStringList agregados;
    for (int i = 1; i <= n; ++i) {
        agregados << QStringLiteral("CASE WHEN count(CASE WHEN %1 = %3 THEN 1 END) > 0 "
                                    "THEN max(CASE WHEN %1 = %3 THEN %2 END) ELSE %4 END AS c%3")
                         .arg(numero, valor)
                         .arg(i)
                         .arg(kCuatro);
        select << QStringLiteral("CASE WHEN %1.r IS NULL THEN %2 ELSE %1.c%3 END").arg(alias, kCuatro).arg(i);
    }
    return Grupo{alias,
                 QStringLiteral("SELECT NOVEK, FOLIO, FECHAALTA, %1 FROM main.%2 GROUP BY NOVEK, FOLIO, FECHAALTA")
                     .arg(agregados.join(QStringLiteral(", ")), tabla),
                 n};
}

// Columns filled with each distinct value once, in the order stored; a sheet
// without any has the first column empty and four blanks in the rest.
std::optional<Grupo> grupoUnico(const QString& alias, const QString& tabla, const QString& valor, int n,
                                QStringList& select)
{
    if (n == 0)
        return std::nullopt;
    QStringList agregados;
    for (int i = 1; i <= n; ++i) {
        agregados << QStringLiteral("max(CASE WHEN n = %1 THEN %2 END) AS c%1").arg(i).arg(valor);
        if (i == 1)
            select << QStringLiteral("%1.c1").arg(alias);
        else
            select << QStringLiteral("coalesce(%1.c%2, %3)").arg(alias).arg(i).arg(kCuatro);
    }
    return Grupo{alias,
                 QStringLiteral("SELECT NOVEK, FOLIO, FECHAALTA, %1 FROM ("
                                "SELECT NOVEK, FOLIO, FECHAALTA, %2, "
                                "row_number() OVER (PARTITION BY NOVEK, FOLIO, FECHAALTA ORDER BY primero) AS n FROM ("
                                "SELECT NOVEK, FOLIO, FECHAALTA, %2, min(rowid) AS primero FROM main.%3 WHERE %2 IS NOT NULL "
                                "GROUP BY NOVEK, FOLIO, FECHAALTA, %2)) GROUP BY NOVEK, FOLIO, FECHAALTA")
                     .arg(agregados.join(QStringLiteral(", ")), valor, tabla),
                 n};
}

// Sheets written into the database file per statement: progress between
// them, and no statement long enough to hold the screen.
constexpr qint64 kTramo = 20000;

// A work database beside the export's target, attached as "tr" for the life
// of the guard and removed on every way out.
class BaseTrabajo {
public:
    BaseTrabajo(db::Database& db, const QString& destino) : archivo_(destino)
    {
        adjunto_.emplace(db, archivo_.ruta(), QStringLiteral("tr"));
        // Thrown away after the export: neither journal nor syncs.
        db.exec(QStringLiteral("PRAGMA tr.journal_mode = OFF"));
        db.exec(QStringLiteral("PRAGMA tr.synchronous = OFF"));
        db.exec(QStringLiteral("PRAGMA tr.cache_size = -32000"));
    }

private:
    ArchivoTrabajo archivo_;
    std::optional<AdjuntoTrabajo> adjunto_;   // detached before the file goes
};

} // namespace

TablaCompleta::TablaCompleta(db::ProgramState& estado, ui::Prompter& prompter)
    : estado_(estado), prompter_(prompter), limite_(LibroXlsx::kMaxRenglonesDatos)
{
}

QString TablaCompleta::rutaBase() const
{
    return QDir(estado_.raiz()).filePath(kArchivoBase);
}

QString TablaCompleta::rutaLibro() const
{
    return QDir(estado_.raiz()).filePath(kArchivoLibro);
}

QStringList TablaCompleta::patrones()
{
    return patronesTemporalesDe({kArchivoBase, kArchivoLibro});
}

TablaCompleta::Grupos TablaCompleta::cuentaGrupos()
{
    db::Database& db = estado_.cnBase;
    const auto mayor = [&](const char* sql, int tope) {
        const QVariant v = db.scalar(QString::fromLatin1(sql));
        return qBound(0, v.isNull() ? 0 : v.toInt(), tope);
    };
    Grupos g;
    g.procedimientos = mayor("SELECT max(NUMPROMED) FROM PROCEDIMIENTOS", kMaxProcedimientos);
    g.afecciones = mayor("SELECT max(NUMAFEC) FROM AFECCIONES", kMaxAfecciones);
    g.medicamentos = mayor("SELECT max(Total) FROM (SELECT count(*) AS Total FROM MEDICAMENTOS "
                           "GROUP BY NOVEK, FOLIO, FECHAALTA)",
                           kMaxMedicamentos);
    g.interconsultas = mayor("SELECT max(Total) FROM (SELECT count(*) AS Total FROM INTERCONSULTAS "
                             "GROUP BY NOVEK, FOLIO, FECHAALTA)",
                             kMaxInterconsultas);
    return g;
}

QStringList TablaCompleta::columnas(const Grupos& g)
{
    QStringList l;
    for (const Columna& c : todas(g))
        l << c.nombre;
    return l;
}

QString TablaCompleta::consulta(const Grupos& g)
{
    db::Database& db = estado_.cnBase;

    QStringList select;
    for (const char* c : {"CEDOCVE", "CJURCVE", "CMPOCVE", "CLOCCVE", "CTUNCVE"})
        select << QStringLiteral("C.") + QString::fromLatin1(c);
    const QVector<Columna> iniciales = columnasIniciales();
    for (int i = 5; i < iniciales.size(); ++i)
        select << QStringLiteral("U.") + iniciales[i].nombre;

    QVector<Grupo> grupos;
    for (const std::optional<Grupo>& x :
         {grupoNumerado(QStringLiteral("A"), QStringLiteral("AFECCIONES"), QStringLiteral("NUMAFEC"),
                        QStringLiteral("AFEC"), g.afecciones, select),
          grupoNumerado(QStringLiteral("P"), QStringLiteral("PROCEDIMIENTOS"), QStringLiteral("NUMPROMED"),
                        QStringLiteral("PROMED"), g.procedimientos, select),
          grupoUnico(QStringLiteral("M"), QStringLiteral("MEDICAMENTOS"), QStringLiteral("MEDICAPRE"), g.medicamentos,
                     select),
          grupoUnico(QStringLiteral("I"), QStringLiteral("INTERCONSULTAS"), QStringLiteral("CEDULA"),
                     g.interconsultas, select)})
        if (x)
            grupos << *x;

    select << QStringLiteral("U.FECHAINGRESO") << QStringLiteral("U.HORASESTANCIA")
           << QStringLiteral("U.MES_ESTADISTICO");
    static const char* const meses[] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                                        "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    QString mes = QStringLiteral("CASE U.MES_ESTADISTICO");
    for (int i = 0; i < 12; ++i)
        mes += QStringLiteral(" WHEN %1 THEN '%2'").arg(i + 1).arg(QLatin1String(meses[i]));
    mes += QStringLiteral(" ELSE '           ' END");
    select << mes;
    for (const char* c : {"HORAINIATE", "MININIATE", "HORATERATE", "MINTERATE"})
        select << QStringLiteral("U.") + QString::fromLatin1(c);
    // Si when the principal condition, any listed condition or any procedure is covered.
    select << QStringLiteral(
        "CASE WHEN EXISTS (SELECT 1 FROM main.CATCIE10 AS X WHERE X.CAUSA = U.AFECPRIN AND X.MORVEL = 'T')"
        " OR EXISTS (SELECT 1 FROM main.AFECCIONES AS Y JOIN main.CATCIE10 AS X ON X.CAUSA = Y.AFEC"
        "   WHERE Y.NOVEK = U.NOVEK AND Y.FOLIO = U.FOLIO AND Y.FECHAALTA = U.FECHAALTA AND X.MORVEL = 'T')"
        " OR EXISTS (SELECT 1 FROM main.PROCEDIMIENTOS AS Y JOIN main.CATCIE9MC AS X ON X.CVE_PROC = Y.PROMED"
        "   WHERE Y.NOVEK = U.NOVEK AND Y.FOLIO = U.FOLIO AND Y.FECHAALTA = U.FECHAALTA AND X.MORVEL = 'T')"
        " THEN 'Si' ELSE 'No' END");

    // Each group is gathered once into the work database, on disk: joined as
    // subqueries they would be materialised in the connection's temporary
    // store, which is memory.
    QString uniones;
    for (const Grupo& x : std::as_const(grupos)) {
        db.exec(creaGrupo(x));
        db.exec(llenaGrupo(x));
        avanza(0, 0);
        uniones += QStringLiteral(" LEFT JOIN tr.G%1 AS %1 ON %1.r = U.rowid").arg(x.alias);
    }

    const QVector<Columna> cols = todas(g);
    Q_ASSERT(cols.size() == select.size());
    for (int i = 0; i < select.size(); ++i)
        select[i] += QStringLiteral(" AS ") + db::quoteIdentifier(cols[i].nombre);
    return QStringLiteral("SELECT %1 FROM main.VELMORIAS AS U LEFT JOIN main.CATNOVEK AS C ON U.NOVEK = C.NOVEK%2")
        .arg(select.join(QStringLiteral(", ")), uniones);
}

void TablaCompleta::avanza(qint64 hechos, qint64 total)
{
    if (trabajo_)
        trabajo_->revisa(hechos, total);
}

void TablaCompleta::exportaBase(const Grupos& g)
{
    db::Database& db = estado_.cnBase;
    files::ReemplazoSeguro destino(rutaBase());
    {
        BaseTrabajo trabajo(db, rutaBase());
        // The table is made straight in the new file.
        AdjuntoTrabajo adjunto(db, destino.rutaTemporal(), QStringLiteral("tc"));
        db.exec(QStringLiteral("PRAGMA tc.synchronous = OFF"));
        db.exec(QStringLiteral("PRAGMA tc.journal_mode = OFF"));
        db::Transaction tx(db);
        db.exec(QStringLiteral("CREATE TABLE tc.TablaCompletaVELMORIAS (%1)").arg(definiciones(todas(g))));
        const QString insercion = QStringLiteral("INSERT INTO tc.TablaCompletaVELMORIAS %1 WHERE U.rowid BETWEEN ? AND ?")
                                      .arg(consulta(g));
        const db::RowSet rango = db.rows(QStringLiteral("SELECT min(rowid), max(rowid) FROM main.VELMORIAS"));
        if (!rango.value(0, 0).isNull()) {
            const qint64 primero = rango.value(0, 0).toLongLong();
            const qint64 ultimo = rango.value(0, 1).toLongLong();
            // In rowid order, as one statement over the whole table would go.
            for (qint64 desde = primero; desde <= ultimo; desde += kTramo) {
                const qint64 hasta = std::min(ultimo, desde + kTramo - 1);
                db.exec(insercion, {desde, hasta});
                avanza(hasta - primero + 1, ultimo - primero + 1);
            }
        }
        tx.commit();
    }
    destino.confirma();
}

void TablaCompleta::exportaLibro(const Grupos& g, qint64 renglones)
{
    db::Database& db = estado_.cnBase;
    files::ReemplazoSeguro destino(rutaLibro());
    {
        BaseTrabajo trabajo(db, rutaLibro());
        const QString sql = consulta(g) + QStringLiteral(" ORDER BY U.rowid");
        if (trabajo_)
            trabajo_->texto(QStringLiteral("Escribiendo Tabla Completa............"));
        // The cells keep the kinds the table's declared types give them, and
        // the text columns the widths of their fields.
        QStringList declaraciones;
        for (const Columna& c : todas(g))
            declaraciones << (c.largo > 0 ? QStringLiteral("%1(%2)").arg(c.tipo).arg(c.largo) : c.tipo);
        LibroXlsx libro(destino.rutaTemporal(), rutaLibro());
        libro.setVigia([this, renglones](qint64 hechos) { avanza(hechos, renglones); });
        libro.setEmpaque(
            [this] {
                if (trabajo_)
                    trabajo_->texto(QStringLiteral("Comprimiendo Tabla Completa............"));
            },
            [this] { avanza(0, 0); });
        lxw_worksheet* hoja = libro.agregaHoja(QStringLiteral("TablaCompletaVELMORIAS"));
        avanza(libro.escribeTabla(hoja, db, sql, 0, nullptr, nullptr, nullptr, &declaraciones), renglones);
        libro.cierra();
    }
    destino.confirma();
}

bool TablaCompleta::GeneraTablaCompleta()
{
    db::Database& db = estado_.cnBase;
    const bool base = estado_.bTablaAccess;
    const QString archivo = base ? rutaBase() : rutaLibro();
    const Desenlace d = correExportacion(estado_, QStringLiteral("Generando Tabla Completa............"), trabajo_, [&] {
        // An export killed before its end left its work files.
        limpiaTemporales(estado_.raiz(), patrones());
        // A folder that takes no file is refused before the year is read.
        files::revisaDestino(archivo);
        if (base) {
            exportaBase(cuentaGrupos());
            return;
        }
        const qint64 hojas = db.scalar(QStringLiteral("SELECT count(*) FROM main.VELMORIAS")).toLongLong();
        if (hojas > limite_)
            throw ErrorExportacion(mensajeDemasiadosRenglones());
        exportaLibro(cuentaGrupos(), hojas);
    }, {archivo}, archivo);
    if (d.cancelado) {
        estado_.setMensaje(QStringLiteral("Tabla Completa cancelada; el archivo anterior quedó como estaba....."));
        return false;
    }
    if (!d.ok) {
        prompter_.error(d.error, kTitulo);
        return false;
    }
    prompter_.aviso(QStringLiteral("Puede revisar su tabla en: ")
                        + QDir::toNativeSeparators(archivo),
                    kTitulo, ui::Prompter::Icono::Ninguno);
    return true;
}

} // namespace vel::exchange
