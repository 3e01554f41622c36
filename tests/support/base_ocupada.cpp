/*
 * Lets a test act as another program that holds the database. The constructor saves the
 * connection's busy timeout and cuts it to 20 ms. It can also switch the file to the rollback
 * journal. It then opens a second raw connection to the same path and takes an exclusive
 * transaction there. The destructor rolls that transaction back, closes the second connection and
 * restores the saved timeout. palabrasDelMotor builds a word set from the engine's messages once,
 * and reports which of those words a text contains.
 */
#include "base_ocupada.h"

#include "db/database.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

namespace vel::test {

BaseOcupada::BaseOcupada(db::Database& db, bool tambienLecturas) : db_(db)
{
    // The value is read before the 20 ms wait is set, so that the destructor can put it back.
    esperaAntes_ = db_.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
    sqlite3_busy_timeout(db_.handle(), 20);
    if (tambienLecturas)
        db_.scalar(QStringLiteral("PRAGMA journal_mode = DELETE"));
    if (sqlite3_open_v2(QFile::encodeName(db_.path()).constData(), &otro_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return;
    // activa_ is true only when the exclusive transaction began; if the open fails it stays false.
    activa_ = sqlite3_exec(otro_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

BaseOcupada::~BaseOcupada()
{
    if (otro_) {
        sqlite3_exec(otro_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(otro_);
    }
    if (sqlite3* h = db_.handle())
        sqlite3_busy_timeout(h, esperaAntes_);
}

QStringList palabrasDelMotor(const QString& texto)
{
    // Every word of the engine's messages for its result codes, but the short
    // ones and those Spanish spells alike.
    static const QSet<QString> palabras = [] {
        static const QSet<QString> comunes = {QStringLiteral("error"), QStringLiteral("api"), QStringLiteral("sql")};
        QSet<QString> s;
        // Codes the engine has no text for come back as "unknown error" and add no words.
        for (int codigo = 1; codigo <= 101; ++codigo) {
            const QString m = QString::fromUtf8(sqlite3_errstr(codigo)).toLower();
            if (m == QLatin1String("unknown error"))
                continue;
            // Splitting on non-letters and keeping words longer than two letters: "database is
            // locked" gives "database" and "locked", and "is" is dropped.
            for (const QString& w : m.split(QRegularExpression(QStringLiteral("[^a-z]+")), Qt::SkipEmptyParts))
                if (w.size() > 2 && !comunes.contains(w))
                    s.insert(w);
        }
        // What Qt's driver says around the engine's text.
        for (const char* w : {"unable", "fetch", "row", "execute", "statement", "such", "table", "column",
                              "constraint", "failed", "driver"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    QStringList halladas;
    // Splitting on any non-letter keeps accented Spanish words whole, so they never match the
    // English set. Each word found is listed once, in order of first appearance.
    for (const QString& w : texto.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
        if (palabras.contains(w) && !halladas.contains(w))
            halladas << w;
    return halladas;
}

} // namespace vel::test
