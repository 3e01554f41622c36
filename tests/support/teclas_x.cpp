#include "teclas_x.h"

#include <QProcess>

namespace vel::test {

namespace {

QStringList conOpciones(QStringList args)
{
    if (args.first() == QLatin1String("key") || args.first() == QLatin1String("type"))
        args.insert(1, QStringLiteral("--clearmodifiers"));
    if (args.first() == QLatin1String("type"))
        args.insert(2, QStringLiteral("--delay=20"));
    return args;
}

} // namespace

bool xdotool(QStringList args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), conOpciones(std::move(args)));
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QProcess* xdotoolAparte(const QStringList& args)
{
    auto* p = new QProcess;
    p->start(QStringLiteral("xdotool"), conOpciones(args));
    return p;
}

} // namespace vel::test
