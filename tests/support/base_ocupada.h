#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace vel::db {
class Database;
}

namespace vel::test {

// While it lives, another program holds the open year database: a second
// connection of its own inside BEGIN EXCLUSIVE. The program's connection
// waits only a moment for it (it waits seconds in use). Under the write-ahead
// log another program's lock stops writes only; `tambienLecturas` first puts
// the file back on the rollback journal, so that reads wait as well.
class BaseOcupada {
public:
    explicit BaseOcupada(db::Database& db, bool tambienLecturas = false);
    ~BaseOcupada();
    BaseOcupada(const BaseOcupada&) = delete;
    BaseOcupada& operator=(const BaseOcupada&) = delete;
    bool activa() const { return activa_; }

private:
    db::Database& db_;
    sqlite3* otro_ = nullptr;
    int esperaAntes_ = 0;
    bool activa_ = false;
};

// The words of the engine's own English messages found in a text meant for
// the clerk (whole words, any case): empty when the text holds none.
QStringList palabrasDelMotor(const QString& texto);

} // namespace vel::test
