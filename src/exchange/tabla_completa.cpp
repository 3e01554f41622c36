#include "exchange/tabla_completa.h"

#include "db/database.h"
#include "db/program_state.h"
#include "db/reemplazo.h"
#include "exchange/tabla_dinamica.h"
#include "exchange/xlsx_libro.h"
#include "ui/prompter.h"

#include <QDir>
#include <QPair>
#include <QSqlQuery>
#include <QVector>
#include <optional>

namespace vel::exchange {

namespace {

const QString kTitulo = QStringLiteral("VELMORIAS");
const QString kTabla = QStringLiteral("TABLACOMPLETA");
const QString kCuatro = QStringLiteral("'    '");

using Columna = QPair<QString, QString>;   // name, declared type

QVector<Columna> columnasIniciales()
{
    const QString t = QStringLiteral("TEXT");
    QVector<Columna> c;
    for (const char* n : {"CEDOCVE", "CJURCVE", "CMPOCVE", "CLOCCVE", "CTUNCVE", "NOVEK", "FOLIO"})
        c << Columna{QString::fromLatin1(n), t};
    c << Columna{QStringLiteral("FECHAALTA"), QStringLiteral("DATE")};
    for (const char* n : {"CEDULARESP", "PATERNO", "MATERNO", "NOMBRE", "CURP"})
        c << Columna{QString::fromLatin1(n), t};
    c << Columna{QStringLiteral("EDAD"), QStringLiteral("INTEGER")};
    for (const char* n : {"CVEEDAD", "SEXO", "ENTRESIDENCIA", "MUNRESIDENCIA", "DERHAB", "ZAFI", "ZAFI_DV",
                          "TIPOVELMORIA", "MOTATE", "TIPOCAMA", "ENVIADOA", "MP", "CERTIFICADO", "AFECPRIN", "IRA",
                          "PLANEDA"})
        c << Columna{QString::fromLatin1(n), t};
    c << Columna{QStringLiteral("SOBRESEDA"), QStringLiteral("INTEGER")};
    return c;
}

QVector<Columna> columnasFinales()
{
    const QString t = QStringLiteral("TEXT");
    return {{QStringLiteral("FECHAINGRESO"), QStringLiteral("DATE")},
            {QStringLiteral("HORASESTANCIA"), QStringLiteral("INTEGER")},
            {QStringLiteral("MES_ESTADISTICO"), QStringLiteral("INTEGER")},
            {QStringLiteral("MES_NOMBRE"), t},
            {QStringLiteral("HORAINIATE"), t},
            {QStringLiteral("MININIATE"), t},
            {QStringLiteral("HORATERATE"), t},
            {QStringLiteral("MINTERATE"), t},
            {QStringLiteral("MORVEL"), t}};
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
    const QString t = QStringLiteral("TEXT");
    for (const QString& n : nombresGrupo(QStringLiteral("Afec0"), g.afecciones)
                                + nombresGrupo(QStringLiteral("promed0"), g.procedimientos)
                                + nombresGrupo(QStringLiteral("medicapre0"), g.medicamentos)
                                + nombresGrupo(QStringLiteral("CEDULA0"), g.interconsultas))
        c << Columna{n, t};
    c += columnasFinales();
    return c;
}

QString definiciones(const QVector<Columna>& c)
{
    QStringList l;
    for (const Columna& x : c)
        l << db::quoteIdentifier(x.first) + QLatin1Char(' ') + x.second;
    return l.join(QStringLiteral(", "));
}

const QString kLlave = QStringLiteral("%1.NOVEK = U.NOVEK AND %1.FOLIO = U.FOLIO AND %1.FECHAALTA = U.FECHAALTA");

// Columns taken by number (conditions, procedures): the value numbered i, or
// four blanks when the sheet has none with that number.
QString grupoNumerado(const QString& alias, const QString& tabla, const QString& numero, const QString& valor, int n,
                      QStringList& select)
{
    if (n == 0)
        return {};
    QStringList agregados;
    for (int i = 1; i <= n; ++i) {
        agregados << QStringLiteral("CASE WHEN count(CASE WHEN %1 = %3 THEN 1 END) > 0 "
                                    "THEN max(CASE WHEN %1 = %3 THEN %2 END) ELSE %4 END AS c%3")
                         .arg(numero, valor)
                         .arg(i)
                         .arg(kCuatro);
        select << QStringLiteral("CASE WHEN %1.NOVEK IS NULL THEN %2 ELSE %1.c%3 END").arg(alias, kCuatro).arg(i);
    }
    return QStringLiteral(" LEFT JOIN (SELECT NOVEK, FOLIO, FECHAALTA, %1 FROM main.%2 GROUP BY NOVEK, FOLIO, "
                          "FECHAALTA) AS %3 ON %4")
        .arg(agregados.join(QStringLiteral(", ")), tabla, alias, kLlave.arg(alias));
}

// Columns filled with each distinct value once, in the order stored; a sheet
// without any has the first column empty and four blanks in the rest.
QString grupoUnico(const QString& alias, const QString& tabla, const QString& valor, int n, QStringList& select)
{
    if (n == 0)
        return {};
    QStringList agregados;
    for (int i = 1; i <= n; ++i) {
        agregados << QStringLiteral("max(CASE WHEN n = %1 THEN %2 END) AS c%1").arg(i).arg(valor);
        if (i == 1)
            select << QStringLiteral("%1.c1").arg(alias);
        else
            select << QStringLiteral("coalesce(%1.c%2, %3)").arg(alias).arg(i).arg(kCuatro);
    }
    return QStringLiteral(
               " LEFT JOIN (SELECT NOVEK, FOLIO, FECHAALTA, %1 FROM ("
               "SELECT NOVEK, FOLIO, FECHAALTA, %2, "
               "row_number() OVER (PARTITION BY NOVEK, FOLIO, FECHAALTA ORDER BY primero) AS n FROM ("
               "SELECT NOVEK, FOLIO, FECHAALTA, %2, min(rowid) AS primero FROM main.%3 WHERE %2 IS NOT NULL "
               "GROUP BY NOVEK, FOLIO, FECHAALTA, %2)) GROUP BY NOVEK, FOLIO, FECHAALTA) AS %4 ON %5")
        .arg(agregados.join(QStringLiteral(", ")), valor, tabla, alias, kLlave.arg(alias));
}

} // namespace

TablaCompleta::TablaCompleta(db::ProgramState& estado, ui::Prompter& prompter)
    : estado_(estado), prompter_(prompter), limite_(LibroXlsx::kMaxRenglonesDatos)
{
}

QString TablaCompleta::rutaBase() const
{
    return QDir(estado_.raiz()).filePath(QStringLiteral("TablaCompletaVELMORIAS.db"));
}

QString TablaCompleta::rutaLibro() const
{
    return QDir(estado_.raiz()).filePath(QStringLiteral("Tabla_CompletaVELMORIAS.xlsx"));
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
        l << c.first;
    return l;
}

void TablaCompleta::creaTablaTrabajo(const Grupos& g)
{
    db::Database& db = estado_.cnBase;
    db.createWorkTable(kTabla, definiciones(todas(g)));

    QStringList select;
    for (const char* c : {"CEDOCVE", "CJURCVE", "CMPOCVE", "CLOCCVE", "CTUNCVE"})
        select << QStringLiteral("C.") + QString::fromLatin1(c);
    const QVector<Columna> iniciales = columnasIniciales();
    for (int i = 5; i < iniciales.size(); ++i)
        select << QStringLiteral("U.") + iniciales[i].first;

    QString uniones;
    uniones += grupoNumerado(QStringLiteral("A"), QStringLiteral("AFECCIONES"), QStringLiteral("NUMAFEC"),
                             QStringLiteral("AFEC"), g.afecciones, select);
    uniones += grupoNumerado(QStringLiteral("P"), QStringLiteral("PROCEDIMIENTOS"), QStringLiteral("NUMPROMED"),
                             QStringLiteral("PROMED"), g.procedimientos, select);
    uniones += grupoUnico(QStringLiteral("M"), QStringLiteral("MEDICAMENTOS"), QStringLiteral("MEDICAPRE"),
                          g.medicamentos, select);
    uniones += grupoUnico(QStringLiteral("I"), QStringLiteral("INTERCONSULTAS"), QStringLiteral("CEDULA"),
                          g.interconsultas, select);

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

    db.exec(QStringLiteral("INSERT INTO temp.%1 SELECT %2 FROM main.VELMORIAS AS U "
                           "LEFT JOIN main.CATNOVEK AS C ON U.NOVEK = C.NOVEK%3")
                .arg(kTabla, select.join(QStringLiteral(", ")), uniones));
}

void TablaCompleta::exportaBase()
{
    db::Database& db = estado_.cnBase;
    QVector<Columna> defs;
    {
        // The export keeps the work table's declared types.
        QSqlQuery q = db.query(QStringLiteral("PRAGMA temp.table_info(%1)").arg(kTabla));
        while (q.next())
            defs << Columna{q.value(1).toString(), q.value(2).toString()};
    }
    db::ReemplazoSeguro destino(rutaBase());
    {
        AdjuntoTrabajo adjunto(db, destino.rutaTemporal(), QStringLiteral("tc"));
        db.exec(QStringLiteral("PRAGMA tc.synchronous = OFF"));
        db.exec(QStringLiteral("PRAGMA tc.journal_mode = OFF"));
        db::Transaction tx(db);
        db.exec(QStringLiteral("CREATE TABLE tc.TablaCompletaVELMORIAS (%1)").arg(definiciones(defs)));
        db.exec(QStringLiteral("INSERT INTO tc.TablaCompletaVELMORIAS SELECT * FROM temp.%1").arg(kTabla));
        tx.commit();
    }
    destino.confirma();
}

void TablaCompleta::exportaLibro()
{
    db::ReemplazoSeguro destino(rutaLibro());
    {
        LibroXlsx libro(destino.rutaTemporal());
        lxw_worksheet* hoja = libro.agregaHoja(QStringLiteral("TablaCompletaVELMORIAS"));
        libro.escribeTabla(hoja, estado_.cnBase, QStringLiteral("SELECT * FROM temp.%1").arg(kTabla));
        libro.cierra();
    }
    destino.confirma();
}

bool TablaCompleta::GeneraTablaCompleta()
{
    db::Database& db = estado_.cnBase;
    const bool base = estado_.bTablaAccess;
    std::optional<RelojEspera> reloj;
    reloj.emplace();
    try {
        if (!base && db.scalar(QStringLiteral("SELECT count(*) FROM VELMORIAS")).toLongLong() > limite_)
            throw ErrorExportacion(mensajeDemasiadosRenglones());
        creaTablaTrabajo(cuentaGrupos());
        if (base)
            exportaBase();
        else
            exportaLibro();
    } catch (const std::exception& e) {
        db.dropWorkTable(kTabla);
        reloj.reset();
        prompter_.error(textoDeError(e), kTitulo);
        return false;
    }
    db.dropWorkTable(kTabla);
    reloj.reset();
    prompter_.aviso(QStringLiteral("Puede revisar su tabla en: ")
                        + QDir::toNativeSeparators(base ? rutaBase() : rutaLibro()),
                    kTitulo, ui::Prompter::Icono::Ninguno);
    return true;
}

} // namespace vel::exchange
