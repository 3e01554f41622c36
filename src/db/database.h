#pragma once

#include "db/rowset.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>

struct sqlite3;

namespace vel::db {

using Params = QVariantList;

// A statement the engine refused. kind tells a duplicate key from the rest,
// so that callers can give the clerk the right message.
class DbError : public std::runtime_error {
public:
    enum class Kind { DuplicateKey, Constraint, NotOpen, Other };

    DbError(Kind kind, int code, const QString& message, const QString& sql = {});

    Kind kind() const { return kind_; }
    bool isDuplicateKey() const { return kind_ == Kind::DuplicateKey; }
    int code() const { return code_; }          // the engine's extended result code, 0 if none
    QString message() const { return message_; } // the engine's own text, never shown: what() is causaMotor's
    QString sql() const { return sql_; }

private:
    Kind kind_;
    int code_;
    QString message_;
    QString sql_;
};

// The engine's result code as the clerk reads it, in Spanish, never the
// engine's own English text; an extended code reads as its primary code.
QString causaMotor(int codigo);
// Why a statement failed: the engine's code in Spanish (naming a table or
// column the file lacks), or the program's own text when the failure is not
// the engine's (code 0).
QString causaMotor(const DbError& e);
// The reason as a message of its own, where no text of the program leads it:
// a sentence that starts with a capital.
QString causaMotorSola(const DbError& e);
// Why a query Qt ran failed, by the engine's code Qt keeps with its error.
QString causaMotor(const QSqlError& e);

// Why a year database could not be opened. Every kind takes the program's
// "cannot open the database" path; the kind only helps tests and messages.
enum class OpenFailure { None, Missing, ReadOnly, NotADatabase, MissingTables, Other };

struct OpenResult {
    OpenFailure failure = OpenFailure::None;
    QString detail;
    bool ok() const { return failure == OpenFailure::None; }
    explicit operator bool() const { return ok(); }
};

class VigilaSentencias;

// The program's one connection to the open year database.
// Values always travel as bound parameters ('?' placeholders); table and column
// names only ever come from fixed lists in the code. Every statement binds a
// value alike: a QDate as yyyy-MM-dd and a QDateTime as yyyy-MM-dd HH:mm:ss (the
// forms the tables keep), a null QString or an invalid date as NULL.
class Database {
public:
    explicit Database(QString connectionName = QStringLiteral("cnBase"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing year database read-write. Never creates a file; a file
    // that is read-only, is not a database or lacks the record tables fails.
    OpenResult open(const QString& path);
    // Opens any existing SQLite file read-write without checking its tables
    // (package and export files that are not year databases).
    OpenResult openPlain(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return path_; }

    // Runs a statement that returns no rows; returns the rows it changed.
    // Statements are prepared once and kept for reuse.
    int exec(const QString& sql, const Params& params = {});
    // Runs several statements given as one text (schema scripts, no values).
    void execScript(const QString& sql);
    // A fresh forward-only query positioned before its first row.
    QSqlQuery query(const QString& sql, const Params& params = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    // Every row, read into memory straight through the engine (lists of
    // hundreds of thousands of rows). Values are null, qlonglong, double,
    // QString or QByteArray, as the engine stores them.
    RowSet rows(const QString& sql, const Params& params = {});
    bool exists(const QString& sql, const Params& params = {});

    // Tables of the main database, in the engine's order of names.
    QStringList tables();
    bool hasTable(const QString& name);
    // Column names of a table, in their order (main or temp schema).
    QStringList columns(const QString& table);

    // Work tables live in the temp schema of this connection.
    void dropWorkTable(const QString& name) noexcept;
    void createWorkTable(const QString& name, const QString& columnDefs);
    // Drops and makes a work table with the given columns, filled by a query.
    void selectIntoWorkTable(const QString& name, const QString& columnDefs,
                             const QString& selectSql, const Params& params = {});

    QSqlDatabase& qt() { return db_; }
    sqlite3* handle() const;

    // Lets go of the cached pages no statement is using; a long read leaves
    // the cache full until the connection closes.
    void devuelveMemoria();

    // Nesting depth of Transaction guards (0 = no transaction open).
    int transactionDepth() const { return depth_; }

private:
    friend class Transaction;
    friend class VigilaSentencias;
    OpenResult openFile(const QString& path, bool checkTables);
    QSqlQuery& prepared(const QString& sql);
    void bindAll(QSqlQuery& q, const Params& params);
    [[noreturn]] void fail(const QSqlQuery& q, const QString& sql) const;
    [[noreturn]] void fail(const QSqlError& e, const QString& sql) const;
    void requireOpen() const;

    QString name_;
    QString path_;
    QSqlDatabase db_;
    QHash<QString, QSqlQuery> cache_;
    int depth_ = 0;
    VigilaSentencias* vigia_ = nullptr;
};

// Rolls back unless commit() was called. Nested guards use savepoints, so a
// store that runs inside a larger merge stays all-or-nothing with it.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    int level_;
    bool done_ = false;
};

// While it lives, every statement on the connection calls `cada` every few
// thousand engine steps, so long statements can keep the screen painted;
// `cada` returning true interrupts the running statement, which then fails
// with a DbError. An inner guard replaces the outer one until it ends.
// `cada` must not use the connection itself.
class VigilaSentencias {
public:
    VigilaSentencias(Database& db, std::function<bool()> cada);
    ~VigilaSentencias();
    VigilaSentencias(const VigilaSentencias&) = delete;
    VigilaSentencias& operator=(const VigilaSentencias&) = delete;

private:
    static int llamada(void* yo);
    void instala(sqlite3* h);
    Database& db_;
    std::function<bool()> cada_;
    VigilaSentencias* anterior_ = nullptr;
};

// Quotes an identifier that comes from the code's own fixed lists.
QString quoteIdentifier(const QString& name);
// True for plain identifiers (letters, digits, underscore, not starting with a digit).
bool isPlainIdentifier(const QString& name);

// A list of n '?' placeholders separated by commas, for IN lists.
QString placeholders(int n);

} // namespace vel::db
