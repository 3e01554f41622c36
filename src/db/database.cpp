#include "db/database.h"

#include "db/fechas.h"
#include "db/pliegue.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace vel::db {

namespace {

// Tables without which a file is not a year database.
const QStringList kRecordTables = {
    QStringLiteral("VELMORIAS"), QStringLiteral("AFECCIONES"), QStringLiteral("PROCEDIMIENTOS"),
    QStringLiteral("MEDICAMENTOS"), QStringLiteral("INTERCONSULTAS"),
};

// Prepared statements kept per connection; callers that build many distinct
// texts (IN lists) must not grow it without bound.
constexpr int kMaxCachedStatements = 256;

// Each Database gets its own name in Qt's connection registry: "cnBase" becomes "cnBase_0", the
// next "cnBase_1", so two objects never share a connection or remove each other's.
QString uniqueConnectionName(const QString& base)
{
    static QAtomicInt counter;
    return base + QLatin1Char('_') + QString::number(counter.fetchAndAddRelaxed(1));
}

// An empty kind counts as null even inside a non-null QVariant: QVariant(QString()) is null here,
// while QVariant(QString("")) stays a text value.
bool isNullValue(const QVariant& v)
{
    if (v.isNull())
        return true;
    // Qt's empty kinds are NULL to the driver; both ways of binding agree.
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime*>(v.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime*>(v.constData())->isNull();
    default:
        return false;
    }
}

// A value as the database keeps it: dates and date-times as the ISO text
// stored in the tables, so that a bound QDate or QDateTime compares with them.
QVariant forEngine(const QVariant& v)
{
    // Nulls are tested first, so an invalid QDate binds as NULL rather than as an empty date text.
    if (isNullValue(v))
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return aIso(v.toDate());
    case QMetaType::QDateTime:
        return aIsoHora(v.toDateTime());
    case QMetaType::Float:
        return v.toDouble();
    default:
        return v;
    }
}

// The engine's code Qt carries with its error; SQLITE_ERROR when Qt refused
// on its own (no code), so that no failure passes for the program's own text.
int codigoDe(const QSqlError& e, sqlite3* h)
{
    // Qt's native code text, e.g. "2067", is used when it parses and is not SQLITE_OK; otherwise
    // the handle's last extended code is used, and failing that SQLITE_ERROR.
    bool ok = false;
    const int nativo = e.nativeErrorCode().toInt(&ok);
    if (ok && nativo != SQLITE_OK)
        return nativo;
    const int ultimo = h ? sqlite3_extended_errcode(h) : SQLITE_OK;
    return ultimo != SQLITE_OK ? ultimo : SQLITE_ERROR;
}

DbError::Kind kindOf(int extended)
{
    // Extended codes keep the primary code in their low byte, so SQLITE_CONSTRAINT_NOTNULL & 0xff
    // equals SQLITE_CONSTRAINT and reads as Constraint, while primary-key and unique failures read
    // as DuplicateKey.
    switch (extended) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return DbError::Kind::DuplicateKey;
    default:
        break;
    }
    if ((extended & 0xff) == SQLITE_CONSTRAINT)
        return DbError::Kind::Constraint;
    return DbError::Kind::Other;
}

} // namespace

QString causaMotor(int codigo)
{
    // Only the low byte is compared, so SQLITE_IOERR_WRITE reads as the disk read/write message;
    // an unlisted code keeps its full number in the text.
    switch (codigo & 0xff) {
    case SQLITE_BUSY:
        return QStringLiteral("la base de datos está en uso por otro programa");
    case SQLITE_LOCKED:
        return QStringLiteral("la base de datos está bloqueada por otra operación en curso");
    case SQLITE_FULL:
        return QStringLiteral("no hay espacio en el disco");
    case SQLITE_IOERR:
        return QStringLiteral("error de lectura o escritura en el disco");
    case SQLITE_CORRUPT:
        return QStringLiteral("la base de datos está dañada");
    case SQLITE_READONLY:
        return QStringLiteral("la base de datos es de solo lectura");
    case SQLITE_PERM:
        return QStringLiteral("no hay permiso para usar la base de datos");
    case SQLITE_NOTADB:
        return QStringLiteral("el archivo no es una base de datos");
    case SQLITE_CANTOPEN:
        return QStringLiteral("no se puede abrir el archivo de la base de datos");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("un dato repite una clave o no cumple una regla de la tabla");
    case SQLITE_NOMEM:
        return QStringLiteral("no hay memoria suficiente");
    case SQLITE_INTERRUPT:
        return QStringLiteral("la operación se interrumpió");
    default:
        return QStringLiteral("la base de datos rechazó la operación (código %1)").arg(codigo);
    }
}

namespace {

// A statement on a table or column the file lacks names it: the one thing of
// the engine's own words worth keeping, said in Spanish.
QString causaDe(int codigo, const QString& mensaje)
{
    // Code 0 marks a failure raised by the program itself (as in requireOpen), so its own text
    // passes through unchanged.
    if (codigo == 0)
        return mensaje;
    if ((codigo & 0xff) == SQLITE_ERROR) {
        // Only generic SQLITE_ERROR failures are searched. A schema prefix is stripped, so "no
        // such column: main.FECHA" becomes the message naming column FECHA.
        static const QRegularExpression falta(QStringLiteral("^no such (table|column): (?:main\\.|temp\\.)?(\\S+)$"));
        const QRegularExpressionMatch m = falta.match(mensaje);
        if (m.hasMatch())
            return (m.captured(1) == QLatin1String("table") ? QStringLiteral("no existe la tabla %1 en la base de datos")
                                                            : QStringLiteral("no existe la columna %1 en la base de datos"))
                .arg(m.captured(2));
    }
    return causaMotor(codigo);
}

} // namespace

QString causaMotor(const DbError& e)
{
    return causaDe(e.code(), e.message());
}

QString causaMotorSola(const DbError& e)
{
    QString r = causaMotor(e);
    // Only the first character is raised to a capital; an empty reason stays empty.
    if (!r.isEmpty())
        r[0] = r[0].toUpper();
    return r;
}

QString causaMotor(const QSqlError& e)
{
    // With no handle to ask, an error that carries no native code reads as SQLITE_ERROR's text.
    return causaMotor(codigoDe(e, nullptr));
}

// what() holds the Spanish reason built from code and message, while message() keeps the engine's
// own text for logs.
DbError::DbError(Kind kind, int code, const QString& message, const QString& sql)
    : std::runtime_error(causaDe(code, message).toStdString()), kind_(kind), code_(code),
      message_(message), sql_(sql)
{
}

Database::Database(QString connectionName) : name_(uniqueConnectionName(connectionName)) {}

Database::~Database()
{
    close();
}

OpenResult Database::open(const QString& path)
{
    return openFile(path, true);
}

OpenResult Database::openPlain(const QString& path)
{
    return openFile(path, false);
}

OpenResult Database::openFile(const QString& path, bool checkTables)
{
    // Every early return below comes after a close(), so a failed open always leaves the object
    // closed with an empty path.
    close();

    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return {OpenFailure::Missing, QStringLiteral("No existe el archivo %1").arg(path)};
    // Root may write anywhere, so the file's own write bit decides as well.
    if (!info.isWritable() || !(QFile::permissions(path) & QFileDevice::WriteOwner))
        return {OpenFailure::ReadOnly, QStringLiteral("El archivo %1 es de solo lectura").arg(path)};
    // The engine writes its log beside the file, so a folder that may not be
    // written makes the database read-only as well (by its bit, even for root).
    if (checkTables) {
        // This folder check applies only to year databases.
        const QFileInfo carpeta(info.absolutePath());
        if (!carpeta.isWritable() || !(QFile::permissions(carpeta.absoluteFilePath()) & QFileDevice::WriteOwner))
            return {OpenFailure::ReadOnly,
                    QStringLiteral("La carpeta %1 es de solo lectura").arg(carpeta.absoluteFilePath())};
    }

    // The connection is registered under this object's unique name, so close() can remove exactly
    // this one.
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    // mode=rw: the engine opens an existing file and never creates one.
    const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                        + QStringLiteral("?mode=rw");
    db_.setDatabaseName(uri);
    // A lock held by another connection is waited on for up to 3000 ms before the statement fails
    // with SQLITE_BUSY.
    db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db_.open()) {
        const QString detail = QStringLiteral("No se pudo abrir la base de datos %1: %2")
                                   .arg(path, causaMotor(db_.lastError()));
        close();
        return {OpenFailure::Other, detail};
    }

    // The handle is null when the driver hands out no sqlite3 pointer; the handle set-up is then
    // skipped.
    sqlite3* h = handle();
    if (h) {
        // Extended codes let kindOf tell primary-key and unique failures from other constraints.
        sqlite3_extended_result_codes(h, 1);
        // A double-quoted name that is no column must be an error, never a text value.
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // Query conditions on names compare through it.
        if (!registraPliegue(h)) {
            const QString detail = QStringLiteral("No se pudo preparar la base de datos %1: %2")
                                       .arg(path, causaMotor(sqlite3_extended_errcode(h)));
            close();
            return {OpenFailure::Other, detail};
        }
    }
    // Even with mode=rw the engine may open the file read-only when the system denies writing;
    // that counts as a read-only failure.
    if (h && sqlite3_db_readonly(h, "main") == 1) {
        close();
        return {OpenFailure::ReadOnly, QStringLiteral("El archivo %1 es de solo lectura").arg(path)};
    }

    QStringList names;
    {
        QSqlQuery q(db_);
        // A file that is not SQLite fails this first read of the schema, not the open.
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
            const QString detail = QStringLiteral("El archivo %1 no se pudo leer como base de datos: %2")
                                       .arg(path, causaMotor(codigoDe(q.lastError(), h)));
            // The query is released before close() so that no live query still holds the
            // connection when it is removed.
            q = QSqlQuery();
            close();
            return {OpenFailure::NotADatabase, detail};
        }
        while (q.next())
            names << q.value(0).toString().toUpper();
    }
    if (checkTables) {
        for (const QString& t : kRecordTables) {
            if (!names.contains(t)) {
                close();
                return {OpenFailure::MissingTables,
                        QStringLiteral("Falta la tabla %1 en %2").arg(t, path)};
            }
        }
    }

    path_ = info.absoluteFilePath();
    // Any statement of the set-up may fail (another program holding a write
    // lock, a folder where the engine cannot make its log): that is a failed
    // open like any other, and no half-open connection stays behind.
    try {
        // Work tables are per connection and never need to reach the file.
        exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
        // A negative cache_size counts kibibytes: -16000 allows about 16000 KiB of page cache.
        exec(QStringLiteral("PRAGMA cache_size = -16000"));
        if (checkTables) {
            // A committed sheet must survive a power cut: one synced write-ahead
            // log append per commit keeps that and is several times faster than
            // a rollback journal. Closing the connection folds the log back in.
            query(QStringLiteral("PRAGMA journal_mode = WAL"));
            exec(QStringLiteral("PRAGMA synchronous = FULL"));
        }
    } catch (const DbError& e) {
        close();
        // Both the plain SQLITE_READONLY code and its extended variants (same low byte) map to
        // ReadOnly.
        const OpenFailure kind = e.code() == SQLITE_READONLY || (e.code() & 0xff) == SQLITE_READONLY
                                     ? OpenFailure::ReadOnly : OpenFailure::Other;
        return {kind, QStringLiteral("No se pudo preparar la base de datos %1: %2").arg(path, causaMotor(e))};
    }
    return {};
}

void Database::close()
{
    // Cached statements belong to the connection about to go. depth_ is reset so that the next
    // Transaction starts with BEGIN.
    cache_.clear();
    depth_ = 0;
    if (db_.isValid()) {
        db_.close();
        // db_ lets go of the connection before removeDatabase, so this object holds no copy of the
        // connection being removed.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    path_.clear();
}

bool Database::isOpen() const
{
    return db_.isValid() && db_.isOpen();
}

void Database::devuelveMemoria()
{
    if (sqlite3* h = handle())
        sqlite3_db_release_memory(h);
}

sqlite3* Database::handle() const
{
    if (!db_.isValid() || !db_.driver())
        return nullptr;
    const QVariant v = db_.driver()->handle();
    // Only a handle whose type name is "sqlite3*" is unwrapped; any other driver yields nullptr,
    // which callers check.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

void Database::requireOpen() const
{
    if (!isOpen())
        throw DbError(DbError::Kind::NotOpen, 0, QStringLiteral("La base de datos no está abierta"));
}

void Database::fail(const QSqlQuery& q, const QString& sql) const
{
    fail(q.lastError(), sql);
}

void Database::fail(const QSqlError& e, const QString& sql) const
{
    // The handle's last code may already be a later statement's: Qt's error
    // keeps the code of the step that failed.
    const int code = codigoDe(e, handle());
    DbError::Kind kind = kindOf(code);
    // The engine's text is preferred; Qt's own text is used when the engine gave none.
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    // A unique failure whose code reached here only as a generic one is still recognised by its
    // text as a duplicate key.
    if (kind == DbError::Kind::Other && text.contains(QLatin1String("UNIQUE constraint failed")))
        kind = DbError::Kind::DuplicateKey;
    throw DbError(kind, code, text, sql);
}

void Database::bindAll(QSqlQuery& q, const Params& params)
{
    // Binding is positional: params[0] goes to the first '?', and so on.
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, forEngine(params[i]));
}

QSqlQuery& Database::prepared(const QString& sql)
{
    // Statements are cached by their exact text. The reference returned points into cache_, so
    // exec uses it before any other statement is prepared.
    auto it = cache_.find(sql);
    if (it != cache_.end())
        return *it;
    // At 256 cached statements the whole cache is dropped at once: the 257th distinct text leaves
    // it holding just that one.
    if (cache_.size() >= kMaxCachedStatements)
        cache_.clear();
    QSqlQuery q(db_);
    if (!q.prepare(sql))
        fail(q, sql);
    return *cache_.insert(sql, q);
}

int Database::exec(const QString& sql, const Params& params)
{
    requireOpen();
    QSqlQuery& q = prepared(sql);
    bindAll(q, params);
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        // The error is copied before finish() resets the kept statement, so the statement holds no
        // pending rows or lock until its next use.
        q.finish();
        fail(e, sql);
    }
    // The changed-row count is read before finish() resets the statement.
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

void Database::execScript(const QString& sql)
{
    requireOpen();
    char* err = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first failure; those already run
    // stay done unless a transaction surrounds them.
    if (sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString text = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw DbError(kindOf(sqlite3_extended_errcode(handle())), sqlite3_extended_errcode(handle()), text, sql);
    }
}

QSqlQuery Database::query(const QString& sql, const Params& params)
{
    requireOpen();
    QSqlQuery q(db_);
    // Forward-only keeps Qt from buffering rows already read.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q, sql);
    bindAll(q, params);
    if (!q.exec())
        fail(q, sql);
    return q;
}

QVariant Database::scalar(const QString& sql, const Params& params)
{
    QSqlQuery q = query(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

RowSet Database::rows(const QString& sql, const Params& params)
{
    requireOpen();
    sqlite3* h = handle();
    auto error = [&]() {
        const int code = sqlite3_extended_errcode(h);
        return DbError(kindOf(code), code, QString::fromUtf8(sqlite3_errmsg(h)), sql);
    };
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, texto.constData(), int(texto.size()), &st, nullptr) != SQLITE_OK)
        throw error();
    // The guard finalizes the statement on every way out, throws included.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    // The engine would leave unbound parameters NULL, so a count mismatch fails instead: two '?'
    // given one value throws SQLITE_RANGE.
    if (sqlite3_bind_parameter_count(st) != params.size())
        throw DbError(DbError::Kind::Other, SQLITE_RANGE, QStringLiteral("Número de valores incorrecto"), sql);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant v = forEngine(params[i]);
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(st, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                // Bool binds as 0 or 1, and every integer kind binds as a 64-bit integer.
                rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString t = v.toString();
                // Every other type binds as UTF-16 text of t.size()*2 bytes. SQLITE_TRANSIENT
                // makes the engine copy it before t goes out of scope.
                rc = sqlite3_bind_text16(st, i + 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw error();
    }
    RowSet rs;
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c)
        rs.columns << QString::fromUtf8(sqlite3_column_name(st, c));
    // Lists ordered by their keys repeat the same state or municipality row
    // after row: consecutive equal texts of a column share one copy.
    std::vector<QVariant> previous(static_cast<size_t>(n));
    // Only pure ASCII counts as equal. With "JALISCO" in ten rows running, all ten share one
    // QString, while a text with accents is decoded afresh in each row.
    auto sameText = [](const QVariant& v, const char* p, int bytes) {
        if (v.typeId() != QMetaType::QString)
            return false;
        const QString& s = *static_cast<const QString*>(v.constData());
        // For ASCII text, the byte count equals the character count, so a length mismatch settles
        // it early.
        if (s.size() != bytes)
            return false;
        for (int i = 0; i < bytes; ++i)
            if (static_cast<unsigned char>(p[i]) >= 0x80 || s[i].unicode() != static_cast<unsigned char>(p[i]))
                return false;
        return true;
    };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c) {
            // The type is read per value, so one column may mix integers, texts and nulls from row
            // to row.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                row << QVariant(qlonglong(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                row << QVariant(sqlite3_column_double(st, c));
                break;
            case SQLITE_TEXT: {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                const int bytes = sqlite3_column_bytes(st, c);
                QVariant& last = previous[static_cast<size_t>(c)];
                if (!sameText(last, p, bytes))
                    last = QVariant(QString::fromUtf8(p, bytes));
                row << last;
                break;
            }
            case SQLITE_BLOB: {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
                row << QVariant(QByteArray(p, sqlite3_column_bytes(st, c)));
                break;
            }
            // SQLITE_NULL becomes a null QVariant.
            default:
                row << QVariant();
                break;
            }
        }
        rs.rows.push_back(std::move(row));
    }
    // The loop also stops on failure, including a statement interrupted through VigilaSentencias;
    // that failure is thrown here.
    if (rc != SQLITE_DONE)
        throw error();
    return rs;
}

bool Database::exists(const QString& sql, const Params& params)
{
    QSqlQuery q = query(sql, params);
    return q.next();
}

QStringList Database::tables()
{
    QStringList names;
    // The engine's internal sqlite_ tables are left out. '_' is escaped because LIKE treats it as
    // a wildcard.
    QSqlQuery q = query(QStringLiteral(
        "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY name COLLATE NOCASE"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool Database::hasTable(const QString& name)
{
    // Both main and temp are searched, ignoring case, so work tables count as tables too.
    return exists(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE "
                                 "UNION ALL SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {name, name});
}

QStringList Database::columns(const QString& table)
{
    QStringList names;
    // The table name is quoted; field 1 of each table_info row is the column's name.
    QSqlQuery q = query(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (q.next())
        names << q.value(1).toString();
    return names;
}

void Database::dropWorkTable(const QString& name) noexcept
{
    try {
        if (isOpen())
            exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quoteIdentifier(name)));
    } catch (...) {
        // A work table that cannot be dropped is made again next time by its maker.
    }
}

void Database::createWorkTable(const QString& name, const QString& columnDefs)
{
    // Dropping first replaces a leftover table that may have different columns.
    dropWorkTable(name);
    exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(quoteIdentifier(name), columnDefs));
}

void Database::selectIntoWorkTable(const QString& name, const QString& columnDefs,
                                   const QString& selectSql, const Params& params)
{
    createWorkTable(name, columnDefs);
    // selectSql is appended as written, so its result columns must follow columnDefs in order.
    exec(QStringLiteral("INSERT INTO temp.%1 %2").arg(quoteIdentifier(name), selectSql), params);
}

// ---------------------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db), level_(db.depth_ + 1)
{
    // The level comes from depth_: the outermost guard runs BEGIN, and a guard at level 2 runs
    // SAVEPOINT sp2. depth_ is raised only once the statement succeeded, so a failed BEGIN leaves
    // depth_ as it was.
    if (level_ == 1)
        db_.exec(QStringLiteral("BEGIN"));
    else
        db_.exec(QStringLiteral("SAVEPOINT sp%1").arg(level_));
    db_.depth_ = level_;
}

Transaction::~Transaction()
{
    // A committed guard, or one whose connection has closed, has nothing to undo.
    if (done_ || !db_.isOpen())
        return;
    try {
        if (level_ == 1) {
            db_.exec(QStringLiteral("ROLLBACK"));
        } else {
            // ROLLBACK TO undoes the work but keeps the savepoint open; RELEASE then removes it so
            // the outer level can go on.
            db_.exec(QStringLiteral("ROLLBACK TO sp%1").arg(level_));
            db_.exec(QStringLiteral("RELEASE sp%1").arg(level_));
        }
    } catch (...) {
        // The engine has already undone a failed transaction on its own.
    }
    // Depth is restored even when the rollback threw.
    db_.depth_ = level_ - 1;
}

void Transaction::commit()
{
    if (done_)
        return;
    if (level_ == 1)
        db_.exec(QStringLiteral("COMMIT"));
    else
        db_.exec(QStringLiteral("RELEASE sp%1").arg(level_));
    done_ = true;
    db_.depth_ = level_ - 1;
}

// ---------------------------------------------------------------------------

bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    // Embedded quotes are doubled: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString placeholders(int n)
{
    // With n=3 the result is "?,?,?"; n=0 gives an empty text.
    QString s;
    s.reserve(n * 2);
    for (int i = 0; i < n; ++i) {
        if (i)
            s += QLatin1Char(',');
        s += QLatin1Char('?');
    }
    return s;
}

} // namespace vel::db

namespace vel::db {

VigilaSentencias::VigilaSentencias(Database& db, std::function<bool()> cada)
    : db_(db), cada_(std::move(cada)), anterior_(db.vigia_)
{
    // The guard that was active is remembered and replaced by this one until this guard ends.
    db_.vigia_ = this;
    instala(db_.handle());
}

VigilaSentencias::~VigilaSentencias()
{
    // On destruction the outer guard's handler comes back, or the handler is removed when no outer
    // guard exists.
    db_.vigia_ = anterior_;
    // A connection closed meanwhile took its handler with it.
    sqlite3* h = db_.handle();
    if (anterior_)
        anterior_->instala(h);
    else if (h)
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
}

void VigilaSentencias::instala(sqlite3* h)
{
    // About a millisecond of work between calls on an ordinary machine.
    if (h)
        sqlite3_progress_handler(h, 20000, &VigilaSentencias::llamada, this);
}

int VigilaSentencias::llamada(void* yo)
{
    auto* v = static_cast<VigilaSentencias*>(yo);
    // A nonzero return makes the engine interrupt the statement; an empty cada_ never interrupts.
    return v->cada_ && v->cada_() ? 1 : 0;
}

} // namespace vel::db
