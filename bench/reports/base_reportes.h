#pragma once

// The year database both report benchmarks read: a copy of the cached
// million-sheet year, and the sqlite3 program's time on it for comparison.
#include "db/database.h"
#include "db/program_state.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

#include "sintetico.h"

namespace vel::banco {

struct BaseReportes {
    QTemporaryDir dir;
    db::ProgramState estado;
    QString ruta;
    QStringList unidades; // the units with sheets, in key order

    explicit BaseReportes(bool cuentaUnidades)
    {
        ruta = dir.filePath(QStringLiteral("VELMORIAS0436.db"));
        sintetico::copiaBase(sintetico::baseEnCache(1000000), ruta);
        estado.setRaiz(QStringLiteral(VELMORIAS_RUN_DIR_DEFAULT));
        if (!estado.cnBase.open(ruta))
            qFatal("No se pudo abrir %s", qPrintable(ruta));
        const db::RowSet r = estado.cnBase.rows(QStringLiteral(
            "SELECT NOVEK FROM CATNOVEK c WHERE EXISTS (SELECT 1 FROM VELMORIAS e WHERE e.NOVEK = c.NOVEK) ORDER BY NOVEK"));
        for (int i = 0; i < r.size(); ++i)
            unidades << r.text(i, 0);
        if (cuentaUnidades)
            std::fprintf(stderr, "%d units with sheets\n", int(unidades.size()));
    }
};

// Seconds the sqlite3 program takes for one statement on a database file.
inline double referenciaSqlite(const QString& ruta, const QString& sql)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), ruta, sql});
    p.waitForFinished(-1);
    const double s = t.nsecsElapsed() / 1e9;
    if (p.exitCode() != 0)
        std::fprintf(stderr, "sqlite3: %s\n", p.readAllStandardError().constData());
    return s;
}

} // namespace vel::banco
