/*
 * Receives an exchange package: a zip whose name carries a two-digit year and entity key, and
 * which holds one database file. PaqueteRecibido's constructor refuses protected paths and bad
 * names, clears leftovers of earlier receipts, unpacks the entry into the data folder and runs
 * revisa. revisa checks the file's integrity and schema and records which sendable catalogs it
 * holds and whether every record table is present. recibe then copies the chosen catalogs and
 * replaces the package's sheets inside one transaction over the attached file, logs the receipt
 * and deletes the unpacked file; the destructor deletes it too if recibe never ran. Lector reads
 * the package and the template straight through sqlite, read-only.
 */
#include "exchange/recepcion.h"

#include "db/database.h"
#include "db/fechas.h"
#include "db/program_state.h"
#include "files/protegidos.h"
#include "files/reemplazo.h"
#include "exchange/bitacora.h"
#include "exchange/compacta.h"
#include "exchange/envio.h"
#include "exchange/intercambio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

#include <sqlite3.h>

#include <exception>
#include <memory>

namespace vel::exchange {

namespace {

// A read-only look at a database file, its schema never trusted.
class Lector {
public:
    // inmutable: a file no one else writes, read without touching anything
    // beside it (a database flagged for the write-ahead log would otherwise
    // get its -wal and -shm files).
    explicit Lector(const QString& ruta, bool inmutable = false)
    {
        // The path goes as a URI so the read-only and immutable choices travel with it;
        // SQLITE_OPEN_URI is what makes the engine parse it.
        const QByteArray uri = uriSoloLectura(ruta, inmutable).toUtf8();
        if (sqlite3_open_v2(uri.constData(), &h_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 can hand back a handle even when it fails, and a throwing
            // constructor never reaches the destructor, so the handle is closed here before
            // throwing.
            sqlite3_close(h_);
            throw ErrorIntercambio(QStringLiteral("no se puede abrir %1").arg(QFileInfo(ruta).fileName()));
        }
        sqlite3_exec(h_, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr);
    }
    ~Lector() { sqlite3_close(h_); }
    // Copies are barred because two copies would each close the same handle.
    Lector(const Lector&) = delete;
    Lector& operator=(const Lector&) = delete;

    // Rows of text values; false with the engine's reason on failure.
    bool filas(const char* sql, const QStringList& valores, QList<QStringList>& salida, QString& error)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h_, sql, -1, &st, nullptr) != SQLITE_OK) {
            error = db::causaMotor(sqlite3_extended_errcode(h_));
            return false;
        }
        for (int i = 0; i < valores.size(); ++i) {
            const QByteArray v = valores[i].toUtf8();
            // SQLITE_TRANSIENT makes the engine copy the bytes, needed because v is destroyed at
            // the end of each pass.
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        int rc;
        const int n = sqlite3_column_count(st);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList fila;
            for (int c = 0; c < n; ++c) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                fila << (t ? QString::fromUtf8(t) : QString());
            }
            salida << fila;
        }
        // Only SQLITE_DONE ends the loop as success; any other step result sets the engine's
        // reason.
        if (rc != SQLITE_DONE)
            error = db::causaMotor(sqlite3_extended_errcode(h_));
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* h_ = nullptr;
};

// kHijas are the tables tied to a VELMORIAS sheet by its NOVEK, FOLIO and FECHAALTA; recibe
// deletes them before VELMORIAS and inserts them after it.
const QString kVelmorias = QStringLiteral("VELMORIAS");
const QStringList kHijas = {QStringLiteral("INTERCONSULTAS"), QStringLiteral("AFECCIONES"),
                            QStringLiteral("PROCEDIMIENTOS"), QStringLiteral("MEDICAMENTOS")};

// A folio as the year tables keep it: 8 characters, zero-padded on the left,
// whether the package stored it as a number or a shorter text.
QString folioRelleno(const QString& columna)
{
    // The %1 placeholder is filled in all three places. Example: FOLIO stored as the number 123
    // becomes '00000000123', whose last 8 characters are '00000123'; a text of 8 or more
    // characters passes unchanged.
    return QStringLiteral("CASE WHEN length(CAST(%1 AS TEXT)) < 8 THEN substr('00000000' || CAST(%1 AS TEXT), -8) "
                          "ELSE CAST(%1 AS TEXT) END")
        .arg(columna);
}

// Column names of a table in the local main schema, in declared order; an empty list means the
// table does not exist there, which callers use to fall back on the template.
QStringList columnasLocales(db::Database& db, const QString& tabla)
{
    const db::RowSet rs = db.rows(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main')"), {tabla});
    QStringList cols;
    for (int i = 0; i < rs.size(); ++i)
        cols << rs.text(i, 0);
    return cols;
}

// The same list read from the template file through a Lector; a failed read throws with the
// engine's reason.
QStringList columnasPlantilla(const QString& plantilla, const QString& tabla)
{
    Lector l(plantilla);
    QList<QStringList> filas;
    QString error;
    if (!l.filas("SELECT name FROM pragma_table_info(?)", {tabla}, filas, error))
        throw ErrorIntercambio(error);
    QStringList cols;
    for (const QStringList& f : filas)
        cols << f.value(0);
    return cols;
}

// The local name of a package table (physicians live in "Medicos").
QString nombreLocal(const QString& tabla)
{
    return tabla == QLatin1String("MEDICOS") ? QStringLiteral("Medicos") : tabla;
}

// Each name is quoted by db::quoteIdentifier and, given an alias, prefixed with it and a dot;
// {NOVEK, CEDULA} with alias p gives the two quoted names after p., joined by a comma and a space.
QString unidos(const QStringList& cols, const QString& alias = {})
{
    QStringList q;
    for (const QString& c : cols)
        q << (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + db::quoteIdentifier(c);
    return q.join(QStringLiteral(", "));
}

// Why the engine cannot use the package's database, from the reason
// revisaIntegridad or a read gave; a reason other than damage follows as detail.
QString razonIntegridad(const QString& entrada, const QString& razonMotor)
{
    // Reasons are compared as text, so razonMotor must come from the same db::causaMotor mapping.
    if (razonMotor == db::causaMotor(SQLITE_NOTADB))
        return QStringLiteral("el archivo %1 del paquete no es una base de datos").arg(entrada);
    const QString razon = QStringLiteral("la base de datos %1 del paquete está dañada").arg(entrada);
    // Plain corruption reads only as damaged; any other reason, such as an I/O failure, follows in
    // parentheses.
    return razonMotor == db::causaMotor(SQLITE_CORRUPT) ? razon : razon + QStringLiteral(" (") + razonMotor + QLatin1Char(')');
}

// A sheet the package holds twice (keys compared as the year tables compare
// them), as NOVEK/FOLIO/FECHAALTA; empty when there is none.
QString hojaRepetida(db::Database& db, const QString& folio)
{
    // Grouping with NOCASE on all three keys matches the collations of the temporary key table in
    // recibe, and the folio is the padded expression, so 123 and '00000123' count as one sheet.
    // Only the first repeat is reported.
    const db::RowSet rs = db.rows(
        QStringLiteral("SELECT NOVEK, %1, FECHAALTA FROM paquete.VELMORIAS GROUP BY NOVEK COLLATE NOCASE, "
                       "%1 COLLATE NOCASE, FECHAALTA COLLATE NOCASE HAVING count(*) > 1 LIMIT 1")
            .arg(folio));
    if (rs.size() == 0)
        return {};
    // FECHAALTA is shown through isoATexto when leeIso accepts it, otherwise as stored.
    const QString fecha = db::leeIso(rs.text(0, 2)) ? db::isoATexto(rs.text(0, 2)) : rs.text(0, 2);
    return rs.text(0, 0) + QLatin1Char('/') + rs.text(0, 1) + QLatin1Char('/') + fecha;
}

} // namespace

// The last three characters must read ZIP in any case, or the verdict is NoEsZip. A zip name of 20
// or 23 characters whose characters at indexes 5 to 8 are all digits is Valido; e.g. digits 2409
// give yy 24 and ee 09. Any other zip name keeps NombrePaquete's default verdict.
NombrePaquete revisaNombrePaquete(const QString& ruta)
{
    NombrePaquete n;
    const QString nombre = QFileInfo(ruta).fileName();
    if (!nombre.right(3).toUpper().endsWith(QLatin1String("ZIP"))) {
        n.veredicto = NombrePaquete::Veredicto::NoEsZip;
        return n;
    }
    if (nombre.size() != 20 && nombre.size() != 23)
        return n;
    const QString digitos = nombre.mid(5, 4);
    for (const QChar c : digitos)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return n;
    n.veredicto = NombrePaquete::Veredicto::Valido;
    n.yy = digitos.left(2);
    n.ee = digitos.mid(2, 2);
    return n;
}

bool esDeOtraBase(const NombrePaquete& n, const db::ProgramState& estado)
{
    // True when the name's key differs from the open database's yyee, so the caller can ask with
    // preguntaOtraBase before receiving.
    return n.clave() != yyee(estado);
}

QString preguntaOtraBase(const NombrePaquete& n, const db::ProgramState& estado)
{
    const QString local = yyee(estado);
    // The local key is split the same way as the name: first two characters year, next two entity.
    return QStringLiteral("El paquete es del año %1 y la entidad %2; la Base de Datos abierta es del año %3 y la "
                          "entidad %4.\n¿Desea recibirlo de todas formas?")
        .arg(n.yy, n.ee, local.left(2), local.mid(2, 2));
}

QString textoRechazo(const QString& razon)
{
    return QStringLiteral("El paquete no se puede recibir: ") + razon;
}

QString textoResumenRecepcion(const ResumenRecepcion& r)
{
    // The sheet count uses the locale's digit grouping; the catalog count is a plain number.
    return QStringLiteral("Se recibió correctamente la siguiente información....\n***     ***\n\nVelmorias     = ") +
           QLocale().toString(qlonglong(r.velmorias)) + QStringLiteral("\nCatálogos     = ") +
           QString::number(r.catalogos);
}

QStringList patronesRecepcion()
{
    // Patterns for any package's entry with its companion files and for its temporary, built from
    // the entry name with kMarcaClave as its key; the constructor deletes matches before
    // unpacking.
    const QString entrada = patronDeNombre(entradaEnvio(kMarcaClave));
    return {patronConCompaneros(entrada), files::patronTemporal(entrada)};
}

PaqueteRecibido::PaqueteRecibido(db::ProgramState& estado, const QString& rutaZip, const LimitesZip& limites,
                                 const std::function<void(qint64, qint64)>& avance)
    : estado_(estado), rutaZip_(files::absoluta(rutaZip))
{
    // Opened and closed here, a database's file would lose the engine's locks.
    if (const QString motivo = files::motivoProtegido(db::protegidosDe(estado), rutaZip, files::Uso::Leer);
        !motivo.isEmpty())
        throw ErrorIntercambio(motivo);
    const NombrePaquete n = revisaNombrePaquete(rutaZip);
    if (n.veredicto != NombrePaquete::Veredicto::Valido)
        throw ErrorIntercambio(QStringLiteral("el nombre %1 no es el de un paquete").arg(QFileInfo(rutaZip).fileName()));
    // The entry's name comes from the package's key and it lands in the data folder; a destination
    // that is a protected file is refused before anything is written.
    const QString entrada = entradaEnvio(n.clave());
    const QString destino = QDir(estado.RutaDatos()).filePath(entrada);
    if (!files::motivoProtegido(db::protegidosDe(estado), destino).isEmpty())
        throw ErrorIntercambio(QStringLiteral("la entrada \"%1\" es la Base de Datos").arg(entrada));
    // A receipt killed before its end left its unpacked file or temporary.
    limpiaTemporales(estado.RutaDatos(), patronesRecepcion());
    try {
        // Zip failures become ErrorIntercambio. rutaBase_ is set only after extraction, so a
        // failed extraction leaves borraDesempacado nothing to delete.
        extraeZip(rutaZip_, entrada, destino, limites, nullptr, avance);
    } catch (const ErrorZip& e) {
        throw ErrorIntercambio(e.mensaje());
    }
    rutaBase_ = destino;
    // The destructor does not run for an object whose constructor throws, so a failed check
    // deletes the unpacked file here before rethrowing.
    try {
        revisa(avance);
    } catch (...) {
        borraDesempacado();
        throw;
    }
}

PaqueteRecibido::~PaqueteRecibido()
{
    borraDesempacado();
}

void PaqueteRecibido::borraDesempacado()
{
    if (rutaBase_.isEmpty())
        return;
    // Deletes each file archivosBase lists for the unpacked database path.
    for (const QString& archivo : archivosBase(rutaBase_))
        files::borraArchivo(archivo);
}

void PaqueteRecibido::revisa(const std::function<void(qint64, qint64)>& avance)
{
    const QString entrada = QFileInfo(rutaBase_).fileName();
    // The check of a large package takes a while: the caller hears of it and
    // may stop it. What it throws is kept while the engine runs.
    if (avance)
        avance(0, 0);
    // An exception from avance is not let through revisaIntegridad: it is stored, the callback
    // returns true to stop the check, and it is rethrown once the check returns. After a stop,
    // avance is not called again.
    std::exception_ptr detenido;
    const QString integridad = revisaIntegridad(rutaBase_, true, true, [&] {
        if (!avance || detenido)
            return bool(detenido);
        try {
            avance(0, 0);
        } catch (...) {
            detenido = std::current_exception();
        }
        return bool(detenido);
    });
    if (detenido)
        std::rethrow_exception(detenido);
    // Any answer other than "ok" refuses the package, worded by razonIntegridad.
    if (integridad != QLatin1String("ok"))
        throw ErrorIntercambio(razonIntegridad(entrada, integridad));

    // Immutable here so reading the unpacked file creates no side files beside it in the data
    // folder.
    Lector l(rutaBase_, true);
    QList<QStringList> objetos;
    QString error;
    // Ordered by name, so when several objects are refused the first name alphabetically is the
    // one reported.
    if (!l.filas("SELECT type, name, COALESCE(sql, '') FROM sqlite_master ORDER BY name", {}, objetos, error))
        throw ErrorIntercambio(razonIntegridad(entrada, error));

    QStringList tablas;
    for (const QStringList& o : objetos) {
        const QString tipo = o.value(0);
        const QString nombre = o.value(1);
        if (tipo == QLatin1String("view"))
            throw ErrorIntercambio(QStringLiteral("contiene la vista %1").arg(nombre));
        if (tipo == QLatin1String("trigger"))
            throw ErrorIntercambio(QStringLiteral("contiene el disparador %1").arg(nombre));
        // Indexes pass; views and triggers were already refused. Internal sqlite_ tables are
        // skipped, and virtual tables are caught by the text of their CREATE statement.
        if (tipo != QLatin1String("table"))
            continue;
        if (nombre.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        if (o.value(2).trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
            throw ErrorIntercambio(QStringLiteral("contiene la tabla virtual %1").arg(nombre));
        // Names are compared in upper case; only sendable catalogs and record tables are accepted.
        const QString mayus = nombre.toUpper();
        if (!esCatalogoEnviable(mayus) && !tablasRegistro().contains(mayus))
            throw ErrorIntercambio(QStringLiteral("contiene la tabla %1, que no se puede recibir").arg(nombre));
        tablas << mayus;
    }

    // Every column the local table has must come in the package.
    for (const QString& t : std::as_const(tablas)) {
        QList<QStringList> filas;
        if (!l.filas("SELECT name FROM pragma_table_info(?)", {t}, filas, error))
            throw ErrorIntercambio(QStringLiteral("no se puede leer la tabla %1 (%2)").arg(t, error));
        QStringList suyas;
        for (const QStringList& f : filas)
            suyas << f.value(0).toUpper();
        // Extra columns in the package are allowed, since only local names are looked up. When the
        // local table does not exist yet, the template's columns are required instead.
        QStringList locales = columnasLocales(estado_.cnBase, nombreLocal(t));
        if (locales.isEmpty())
            locales = columnasPlantilla(estado_.rutaPlantilla(), nombreLocal(t));
        for (const QString& c : std::as_const(locales))
            if (!suyas.contains(c.toUpper()))
                throw ErrorIntercambio(QStringLiteral("a la tabla %1 del paquete le falta la columna %2 de la tabla %3 local")
                                           .arg(t, c.toUpper(), nombreLocal(t)));
    }

    // registros_ holds only when every record table came in the package.
    registros_ = true;
    for (const QString& t : tablasRegistro())
        if (!tablas.contains(t))
            registros_ = false;
    for (const QString& t : std::as_const(tablas))
        if (esCatalogoEnviable(t))
            catalogos_ << t;
    catalogos_.sort();
}

namespace {

// Creates a table missing locally from the template's statements for it, matched
// case-insensitively; ORDER BY type = 'index' sorts false first, so the table is created before
// its indexes.
void creaDesdePlantilla(db::Database& db, const QString& plantilla, const QString& tabla)
{
    Lector l(plantilla);
    QList<QStringList> filas;
    QString error;
    if (!l.filas("SELECT sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL "
                 "AND type IN ('table', 'index') ORDER BY type = 'index'",
                 {tabla}, filas, error))
        throw ErrorIntercambio(error);
    if (filas.isEmpty())
        throw ErrorIntercambio(QStringLiteral("No existe la tabla %1 en la plantilla").arg(tabla));
    for (const QStringList& f : filas)
        db.exec(f.value(0));
}

void integraMedicos(db::Database& db, const QStringList& cols)
{
    // Physicians are merged by NOVEK and CEDULA, never deleted: a local row that matches takes the
    // package's NOMBREMED.
    db.exec(QStringLiteral(
        "UPDATE main.Medicos SET NOMBREMED = (SELECT p.NOMBREMED FROM paquete.MEDICOS AS p "
        "WHERE Medicos.NOVEK = p.NOVEK AND Medicos.CEDULA = p.CEDULA) "
        "WHERE EXISTS (SELECT 1 FROM paquete.MEDICOS AS p WHERE Medicos.NOVEK = p.NOVEK AND Medicos.CEDULA = p.CEDULA)"));
    // Package rows with no local match are added with the local columns; DISTINCT drops identical
    // repeated rows.
    db.exec(QStringLiteral("INSERT INTO main.Medicos (%1) SELECT DISTINCT %2 FROM paquete.MEDICOS AS p "
                           "WHERE NOT EXISTS (SELECT 1 FROM main.Medicos AS o WHERE o.NOVEK = p.NOVEK AND o.CEDULA = p.CEDULA)")
                .arg(unidos(cols), unidos(cols, QStringLiteral("p"))));
}

} // namespace

ResumenRecepcion PaqueteRecibido::recibe(const QStringList& catalogos, bool registros,
                                         const std::function<void(const QString&, int, int)>& paso,
                                         const QDateTime& ahora)
{
    // One step for catalogs, three for records and one for the log: with both, 5 steps, announced
    // with hechos 0 to 4.
    const int pasos = (catalogos.isEmpty() ? 0 : 1) + (registros ? 3 : 0) + 1;
    int hechos = 0;
    auto avisa = [&](const QString& t) {
        estado_.setMensaje(t);
        if (paso)
            paso(t, hechos, pasos);
        ++hechos;
    };
    // Both checks run before anything is written, so an absent catalog or missing record tables
    // leave the database untouched.
    for (const QString& c : catalogos)
        if (!catalogos_.contains(c.toUpper()))
            throw ErrorIntercambio(QStringLiteral("El paquete no tiene la tabla %1").arg(c));
    if (registros && !registros_)
        throw ErrorIntercambio(QStringLiteral("El paquete no tiene las tablas de Velmorias"));

    db::Database& db = estado_.cnBase;
    ResumenRecepcion r;
    r.catalogos = int(catalogos.size());
    const QString claves = QStringLiteral("CLAVESRECEPCION");
    // The local connection also stops trusting schemas before the package is attached.
    db.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
    // The package's file is reached as schema paquete in the statements below.
    AdjuntoPaquete adjunto(db, rutaBase_, true);
    try {
        // Catalogs, sheets, physicians and the log entry all go in this one transaction, committed
        // only at the end.
        db::Transaction t(db);
        bool medicos = false;
        if (!catalogos.isEmpty())
            avisa(QStringLiteral("Recibiendo información de Catálogos............"));
        for (const QString& c : catalogos) {
            const QString nombre = c.toUpper();
            // MEDICOS is never replaced whole; it is merged with the records or, without them,
            // after the catalog loop.
            if (nombre == QLatin1String("MEDICOS")) {
                medicos = true;
                continue;
            }
            if (columnasLocales(db, nombre).isEmpty())
                creaDesdePlantilla(db, estado_.rutaPlantilla(), nombre);
            const QString cols = unidos(columnasLocales(db, nombre));
            // A catalog is replaced whole: all local rows go, then the local columns are copied
            // from the package, which revisa checked has each of them.
            db.exec(QStringLiteral("DELETE FROM main.%1").arg(db::quoteIdentifier(nombre)));
            db.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM paquete.%1").arg(db::quoteIdentifier(nombre), cols));
        }
        const QStringList colsMedicos = columnasLocales(db, QStringLiteral("Medicos"));
        if (registros) {
            avisa(QStringLiteral("Recibiendo información de Velmorias............"));
            // A key table left by an earlier receipt is dropped before this one is created.
            db.dropWorkTable(claves);
            // The primary key over NOCASE columns makes the insert fail on the first repeated key.
            db.exec(QStringLiteral("CREATE TEMP TABLE %1 (NOVEK TEXT COLLATE NOCASE, FOLIO TEXT COLLATE NOCASE, "
                                   "FECHAALTA TEXT COLLATE NOCASE, PRIMARY KEY (NOVEK, FOLIO, FECHAALTA))")
                        .arg(claves));
            // A key repeated in the package refuses it whole, naming the sheet.
            try {
                db.exec(QStringLiteral("INSERT INTO temp.%1 SELECT NOVEK, %2, FECHAALTA FROM paquete.VELMORIAS")
                            .arg(claves, folioRelleno(QStringLiteral("FOLIO"))));
            } catch (const db::DbError& e) {
                // Only a duplicate key is turned into the message naming the sheet; if
                // hojaRepetida finds none, the engine's error goes up unchanged.
                if (e.kind() != db::DbError::Kind::DuplicateKey)
                    throw;
                const QString hoja = hojaRepetida(db, folioRelleno(QStringLiteral("FOLIO")));
                if (hoja.isEmpty())
                    throw;
                throw ErrorIntercambio(QStringLiteral("el paquete repite la hoja %1 (Unidad Médica/Folio/Fecha de alta)")
                                           .arg(hoja));
            }
            // Every local sheet whose key comes in the package is deleted with its child rows, so
            // the package's version replaces it instead of adding to it.
            for (const QString& h : kHijas + QStringList{kVelmorias})
                db.exec(QStringLiteral("DELETE FROM main.%1 WHERE (NOVEK, FOLIO, FECHAALTA) IN "
                                       "(SELECT NOVEK, FOLIO, FECHAALTA FROM temp.%2)")
                            .arg(h, claves));
            avisa(QStringLiteral("Reemplazando Velmorias............"));
            integraMedicos(db, colsMedicos);
            avisa(QStringLiteral("Integrando Médicos............"));
            // VELMORIAS goes in before its children; FOLIO is padded on the way in and every other
            // local column is copied by name.
            for (const QString& h : QStringList{kVelmorias} + kHijas) {
                const QStringList cols = columnasLocales(db, h);
                QStringList origen;
                for (const QString& c : cols)
                    origen << (c.compare(QLatin1String("FOLIO"), Qt::CaseInsensitive) == 0
                                   ? folioRelleno(QStringLiteral("p.FOLIO"))
                                   : QStringLiteral("p.") + db::quoteIdentifier(c));
                db.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM paquete.%1 AS p")
                            .arg(h, unidos(cols), origen.join(QStringLiteral(", "))));
            }
            // Counted from the key table: sheets received and distinct NOVEK values among them.
            const db::RowSet cuenta =
                db.rows(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NOVEK) FROM temp.%1").arg(claves));
            r.velmorias = cuenta.value(0, 0).toInt();
            r.unidades = cuenta.value(0, 1).toInt();
        } else if (medicos) {
            integraMedicos(db, colsMedicos);
        }
        avisa(QStringLiteral("Registrando en Bitácora............"));
        // The log entry is part of the transaction, so a failed log leaves the receipt undone.
        registraRecepcion(db, rutaZip_, r.unidades, r.velmorias, r.catalogos, ahora);
        t.commit();
    } catch (...) {
        // The temporary key table is dropped on any failure before rethrowing.
        db.dropWorkTable(claves);
        throw;
    }
    db.dropWorkTable(claves);
    // The attachment is released before the unpacked file is deleted.
    adjunto.suelta();
    borraDesempacado();
    return r;
}

} // namespace vel::exchange
