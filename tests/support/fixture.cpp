/*
 * Shared test support: paths taken from the environment with build defaults, golden-file
 * comparison, drivers for keys and clicks, probes of locks and fingerprints, and guards that set
 * and restore a limit or a flag. Fixture builds a temporary root: Datos/ holds a copy of the
 * template, Reportes and RECURSOS are linked from the build's parent when present, and
 * VELMORIAS_HOME and the settings store point at temporary places. Only then does it create and
 * open the year database through ProgramState. The lock probes filter /proc/locks by this pid and
 * by the file's device and inode. huellaAparte hashes in a child process, so this process never
 * opens the database file.
 */
#include "fixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPixmap>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <sys/resource.h>

namespace vel::test {

QString rutaPlantilla()
{
    // An empty variable counts as unset.
    const QString env = qEnvironmentVariable("VELMORIAS_TEMPLATE");
    return env.isEmpty() ? QStringLiteral(VELMORIAS_TEMPLATE_DEFAULT) : env;
}

QString rutaFuentes()
{
    const QString env = qEnvironmentVariable("VELMORIAS_SOURCE");
    return env.isEmpty() ? QStringLiteral(VELMORIAS_SOURCE_DEFAULT) : env;
}

QString rutaDatosCompartidos()
{
    return QDir(rutaFuentes()).absoluteFilePath(QStringLiteral("../shared/data"));
}

void comparaConGolden(const QString& ruta, const QString& texto)
{
    // Regenerating writes the file and returns without comparing; only a failure to open records a
    // failure.
    if (qEnvironmentVariableIsSet("VELMORIAS_REGENERA_GOLDEN")) {
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(ruta));
        f.write(texto.toUtf8());
        return;
    }
    QFile f(ruta);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(ruta));
    // Both texts are split the same way, so a trailing newline adds an empty last line to each.
    const QStringList esperado = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList obtenido = texto.split(QLatin1Char('\n'));
    for (int i = 0; i < std::min(esperado.size(), obtenido.size()); ++i)
        QVERIFY2(esperado[i] == obtenido[i],
                 qPrintable(QStringLiteral("%1, line %2:\n  golden: %3\n  now:    %4")
                                .arg(QFileInfo(ruta).fileName())
                                .arg(i + 1)
                                .arg(esperado[i], obtenido[i])));
    QCOMPARE(obtenido.size(), esperado.size());
}

void teclea(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
        } else {
            // Key 0 with the character as the event's text, so the widget inserts the text without
            // a key code.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &release);
        }
    }
}

int clicsQueLlegan(QWidget* ventana)
{
    auto* b = new QPushButton(QStringLiteral("x"), ventana);
    b->setGeometry(0, 0, 40, 20);
    b->show();
    b->raise();
    int n = 0;
    // n is captured by reference; this is valid because the button is deleted before the function
    // returns.
    QObject::connect(b, &QPushButton::clicked, b, [&n] { ++n; });
    QCoreApplication::processEvents();
    // The click goes to the window handle, so it takes the window system's path, where a modal
    // window blocks it.
    QTest::mouseClick(ventana->windowHandle(), Qt::LeftButton, {}, QPoint(20, 10));
    QCoreApplication::processEvents();
    delete b;
    return n;
}

namespace {

// One reading of /proc/locks: this process's POSIX locks on the inode.
QStringList leeCandados(const QString& pid, const QString& inodo)
{
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("sin /proc/locks")};
    QStringList r;
    // "1: POSIX  ADVISORY  READ 1234 fe:00:5358463 1073741826 1073742335"
    for (const QByteArray& linea : f.readAll().split('\n')) {
        // simplified() collapses runs of spaces. Fields: [1] kind, [3] READ/WRITE, [4] pid, [5]
        // major:minor:inode, [6] and [7] range. The line shown gives "READ 1073741826-1073742335"
        // when the pid is 1234 and the inode fe:00:5358463.
        const QStringList c = QString::fromLatin1(linea).simplified().split(QLatin1Char(' '));
        if (c.size() >= 8 && c[1] == QLatin1String("POSIX") && c[4] == pid && c[5] == inodo)
            r << c[3] + QLatin1Char(' ') + c[6] + QLatin1Char('-') + c[7];
    }
    r.sort();
    // A process never holds the same lock twice.
    r.removeDuplicates();
    return r;
}

} // namespace

QStringList candados(const QString& ruta)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return {QStringLiteral("sin archivo")};
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // In the kernel's format: major and minor in two-digit zero-padded hex, inode in decimal.
    // Major 254, minor 0 and inode 5358463 give "fe:00:5358463".
    const QString inodo = QStringLiteral("%1:%2:%3")
                              .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(st.st_ino);
    // The kernel lists every process's locks in one table that other
    // processes change while it is read: a line can come twice or not at all.
    // Two readings that agree are the table as it stands.
    QStringList r = leeCandados(pid, inodo);
    // At most 21 readings; when no two in a row agree, the last one is returned.
    for (int i = 0; i < 20; ++i) {
        const QStringList otra = leeCandados(pid, inodo);
        if (otra == r)
            break;
        r = otra;
    }
    return r;
}

QStringList candadosBase(const QString& base)
{
    return {QStringLiteral("base: ") + candados(base).join(QStringLiteral(", ")),
            QStringLiteral("shm: ") + candados(base + QStringLiteral("-shm")).join(QStringLiteral(", "))};
}

bool ligaDura(const QString& existente, const QString& nueva)
{
    return ::link(QFile::encodeName(existente).constData(), QFile::encodeName(nueva).constData()) == 0;
}

QByteArray huellaAparte(const QString& ruta)
{
    // Marker texts keep a missing file and an unreadable one apart from each other and from any
    // hash.
    if (!QFileInfo::exists(ruta))
        return QByteArrayLiteral("(no existe)");
    QProcess md5;
    md5.start(QStringLiteral("md5sum"), {ruta});
    // A program that fails to start also lands here, since waitForFinished then returns false.
    if (!md5.waitForFinished(30000) || md5.exitCode() != 0)
        return QByteArrayLiteral("(ilegible)");
    // The first 32 characters are the hex digest; the file name that md5sum appends is dropped.
    return md5.readAllStandardOutput().left(32);
}

int abiertosBorrados()
{
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& f : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        n += QFile::symLinkTarget(fds.filePath(f)).endsWith(QLatin1String(" (deleted)")) ? 1 : 0;
    return n;
}

bool listadoEn(QFileSystemModel* m, const QString& carpeta, const QString& nombre)
{
    const QDeadlineTimer limite(30000);
    // Polls every 20 ms for up to 30 s, letting events run so the model can fill in. Column 2
    // holds the kind, which is empty until the details arrive. A null model gives false at once.
    while (m && !limite.hasExpired()) {
        const QModelIndex padre = m->index(carpeta);
        for (int r = 0; r < m->rowCount(padre); ++r)
            if (m->index(r, 0, padre).data().toString() == nombre && !m->index(r, 2, padre).data().toString().isEmpty())
                return true;
        QTest::qWait(20);
    }
    return false;
}

bool capturasPedidas()
{
    return !qEnvironmentVariable("VELMORIAS_CAPTURAS").isEmpty() || !qEnvironmentVariable("VELMORIAS_PNG").isEmpty();
}

void guardaCaptura(QWidget* w, const QString& nombre)
{
    // The grab runs before the check, so painting is exercised even when no picture is kept.
    const QPixmap imagen = w->grab();
    if (!capturasPedidas())
        return;
    QString carpeta = qEnvironmentVariable("VELMORIAS_CAPTURAS");
    if (carpeta.isEmpty()) {
        // Static, so each process gets one folder. Auto-removal is turned off the first time,
        // which both keeps the folder after exit and prints its path only once.
        static QTemporaryDir propia(QDir::temp().filePath(QCoreApplication::applicationName() + QStringLiteral("-XXXXXX")));
        if (propia.autoRemove()) {
            propia.setAutoRemove(false);
            qInfo("Capturas en %s", qPrintable(propia.path()));
        }
        carpeta = propia.path();
    }
    imagen.save(QDir(carpeta).filePath(nombre + QStringLiteral(".png")));
}

void preparaEntorno()
{
    // Static, so every Fixture in the process shares it; clear() drops settings left by an earlier
    // test.
    static QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QSettings(QSettings::UserScope, QStringLiteral("VELMORIAS"), QStringLiteral("VELMORIAS")).clear();
}

Fixture::Fixture(const QString& ano, const QString& estado, bool abrir)
{
    preparaEntorno();
    QDir root(dir_.path());
    root.mkpath(QStringLiteral("Datos"));
    const QDir build = QFileInfo(rutaPlantilla()).dir();
    QDir buildRoot = build;
    buildRoot.cdUp();
    // Linked from the build's parent when present, so reports and resources are found without
    // copying; otherwise empty folders stand in.
    for (const QString& folder : {QStringLiteral("Reportes"), QStringLiteral("RECURSOS")}) {
        const QString target = buildRoot.absoluteFilePath(folder);
        if (QFileInfo::exists(target))
            QFile::link(target, root.absoluteFilePath(folder));
        else
            root.mkpath(folder);
    }
    QFile::copy(rutaPlantilla(), root.absoluteFilePath(QStringLiteral("Datos/VELMORIAS00.db")));
    // Owner read and write, since the copy may keep read-only permissions from the template.
    QFile::setPermissions(root.absoluteFilePath(QStringLiteral("Datos/VELMORIAS00.db")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("VELMORIAS_HOME", dir_.path().toUtf8());

    estado_ = std::make_unique<db::ProgramState>();
    estado_->setRaiz(dir_.path());
    estado_->AnoActual = ano;
    estado_->EstadoActual = estado;
    if (abrir) {
        // The year file must exist before abreBase; a failure aborts the whole test binary through
        // qFatal.
        creaBase(ano, estado);
        const db::OpenResult r = estado_->abreBase();
        if (!r)
            qFatal("No se pudo abrir la base de prueba: %s", qPrintable(r.detail));
    }
}

Fixture::~Fixture()
{
    // Closed here, before the members are destroyed and the temporary root is removed.
    estado_->cnBase.close();
}

QStringList Fixture::candadosTomados()
{
    const QString base = estado_->RutaBase();
    // A query makes the engine open the file and take its locks. When the database file itself has
    // none, the result is empty; otherwise it covers the base and its -shm.
    db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS"));
    return candados(base).isEmpty() ? QStringList() : candadosBase(base);
}

QString Fixture::creaBase(const QString& ano, const QString& estado)
{
    const QString ruta = QDir(estado_->RutaDatos()).filePath(db::nombreBaseAno(ano, estado));
    // Removed first, because QFile::copy does not overwrite an existing file.
    QFile::remove(ruta);
    if (!QFile::copy(rutaPlantilla(), ruta))
        qFatal("No se pudo copiar la plantilla %s", qPrintable(rutaPlantilla()));
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ruta;
}

TopeDeArchivos::TopeDeArchivos(qint64 bytes)
{
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. The previous handler is kept for the destructor.
    senal_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit l{};
    if (::getrlimit(RLIMIT_FSIZE, &l) != 0)
        return;
    antes_ = l.rlim_cur;
    l.rlim_cur = rlim_t(bytes);
    // Only the soft limit changes; when setrlimit refuses, activo_ stays false.
    activo_ = ::setrlimit(RLIMIT_FSIZE, &l) == 0;
}

TopeDeArchivos::~TopeDeArchivos()
{
    rlimit l{};
    // The limit is restored only when it was set, while the signal handler is restored in every
    // case.
    if (activo_ && ::getrlimit(RLIMIT_FSIZE, &l) == 0) {
        l.rlim_cur = rlim_t(antes_);
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    ::signal(SIGXFSZ, senal_);
}

void PrompterConVentana::muestra()
{
    QDialog d(QApplication::activeWindow());
    d.setObjectName(QStringLiteral("avisoDePrueba"));
    QTimer t;
    int vueltas = 0;
    // Fires every 10 ms and accepts once the dialog is active, or after 100 ticks (about a second)
    // when activation never comes, so exec() cannot hang.
    QObject::connect(&t, &QTimer::timeout, &d, [&] {
        if (d.isActiveWindow() || ++vueltas > 100)
            d.accept();
    });
    t.start(10);
    d.exec();
}

void PrompterConVentana::aviso(const QString& texto, const QString& titulo, Icono icono)
{
    muestra();
    ScriptedPrompter::aviso(texto, titulo, icono);
}

bool PrompterConVentana::consulta(const QString& texto, const QString& titulo, Icono icono, bool siPorDefecto)
{
    muestra();
    return ScriptedPrompter::consulta(texto, titulo, icono, siPorDefecto);
}

void PrompterConVentana::informa(const QString& texto, const QString& titulo)
{
    muestra();
    ScriptedPrompter::informa(texto, titulo);
}

bool PrompterConVentana::pregunta(const QString& texto, const QString& titulo, bool siPorDefecto)
{
    muestra();
    return ScriptedPrompter::pregunta(texto, titulo, siPorDefecto);
}

void PrompterConVentana::error(const QString& texto, const QString& titulo)
{
    muestra();
    ScriptedPrompter::error(texto, titulo);
}

CarpetaInmutable::CarpetaInmutable(const QString& carpeta) : carpeta_(carpeta)
{
    if (!pon(true))
        return;
    QFile prueba(QDir(carpeta_).filePath(QStringLiteral("prueba")));
    // The flag counts as set only when creating a file fails. If the open succeeds, the test file
    // is removed and the flag is cleared again.
    activa_ = !prueba.open(QIODevice::WriteOnly);
    if (!activa_) {
        prueba.close();
        prueba.remove();
        pon(false);
    }
}

CarpetaInmutable::~CarpetaInmutable()
{
    if (activa_)
        pon(false);
}

bool CarpetaInmutable::pon(bool inmutable)
{
    // O_DIRECTORY makes a non-folder fail. The flags are read, changed and written back; the
    // result is false when any step fails.
    const int fd = ::open(QFile::encodeName(carpeta_).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int banderas = 0;
    bool hecho = ::ioctl(fd, FS_IOC_GETFLAGS, &banderas) == 0;
    if (hecho) {
        banderas = inmutable ? (banderas | FS_IMMUTABLE_FL) : (banderas & ~FS_IMMUTABLE_FL);
        hecho = ::ioctl(fd, FS_IOC_SETFLAGS, &banderas) == 0;
    }
    ::close(fd);
    return hecho;
}

} // namespace vel::test
