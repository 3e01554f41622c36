// Fills a year database with synthetic sheets:
//   velmorias-sintetico <database.db> <sheets> [seed] [year]
// or makes the benchmarks' cached database of that many sheets:
//   velmorias-sintetico --cache <sheets>
#include "sintetico.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

// Command-line entry point. With fewer than two arguments after the program name it prints the
// usage line and returns 2. With --cache it finds or builds the cached database of that many
// sheets and prints its path. Otherwise it opens the named database, takes an optional seed and
// year into Opciones, stores the requested number of sheets and prints how many it stored and the
// milliseconds this took. Open failures and thrown errors go to stderr and return 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout), err(stderr);
    if (args.size() < 3) {
        err << "uso: velmorias-sintetico <base.db> <hojas> [semilla] [año]\n";
        return 2;
    }
    if (args[1] == QLatin1String("--cache")) {
        try {
            out << vel::sintetico::baseEnCache(args[2].toInt()) << "\n";
        } catch (const std::exception& e) {
            err << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    vel::db::Database db;
    const vel::db::OpenResult r = db.open(args[1]);
    if (!r) {
        err << "No se pudo abrir " << args[1] << ": " << r.detail << "\n";
        return 1;
    }
    vel::sintetico::Opciones op;
    if (args.size() > 3)
        op.semilla = args[3].toUInt();
    if (args.size() > 4)
        op.ano = args[4];
    try {
        QElapsedTimer t;
        t.start();
        vel::sintetico::Generador g(db, op);
        const int n = g.llena(args[2].toInt());
        out << n << " hojas en " << t.elapsed() << " ms\n";
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 1;
    }
    return 0;
}
