#include "aperturas.h"
#include "enlace_puntos.h"
#include "fixture.h"
#include "impresion_archivo.h"

#include "db/database.h"
#include "ui/idioma.h"
#include "ui/selector_archivos.h"

#include <QComboBox>
#include <QCompleter>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <sqlite3.h>

#include <functional>
#include <iostream>
#include <string>

using namespace vel;

namespace {

void escribe(const QString& ruta, qint64 bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(bytes, 'x'));
}

// Waits until the shown dialog has listed its folder and named the kind of
// the entry `nombre` (the dialog names every entry of a folder at once).
bool esperaListado(QFileDialog* d, const QString& nombre)
{
    auto* vista = d ? d->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    if (!vista)
        return false;
    const QDeadlineTimer limite(60000);
    while (!limite.hasExpired()) {
        const QAbstractItemModel* m = vista->model();
        const QModelIndex raiz = vista->rootIndex();
        for (int r = 0; r < m->rowCount(raiz); ++r)
            if (m->index(r, 0, raiz).data().toString() == nombre && !m->index(r, 2, raiz).data().toString().isEmpty())
                return true;
        QTest::qWait(20);
    }
    return false;
}

// The program's file dialog on the data folder, cancelled once it has listed
// it (and `listado` has run), as a clerk does from Respaldar.
void dialogoRespaldo(const QString& datos, const std::function<void(bool)>& listado = {})
{
    QTimer::singleShot(0, [listado] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        const bool hecho = esperaListado(d, QStringLiteral("Respaldos"));
        if (listado)
            listado(hecho);
        if (d)
            d->reject();
    });
    ui::DialogoArchivos().nombreNuevo(nullptr, QStringLiteral("Guardar Respaldo en ..."),
                                      QDir(datos).filePath(QStringLiteral("VELMORIAS0436_151226.ZIP")),
                                      QStringLiteral("Archivos Comprimidos (*.zip)"));
}

const char* const kHojaGuardada = "VELMORIA GUARDADA";

// The other side of unaHojaGuardadaSobrevive: the program with its year
// database open (argv[2]), a file dialog on the data folder, then, when told,
// a sheet stored; it waits to be killed.
int escritor(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::instalaTraducciones(app);
    ui::preparaListasDeArchivos(app);
    const QString base = QString::fromLocal8Bit(argv[2]);
    db::Database db;
    // Open and read, as the program has by the time a clerk opens a dialog.
    if (!db.open(base) || db.scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt() != 0)
        return 2;
    dialogoRespaldo(QFileInfo(base).absolutePath());
    std::cout << "listo" << std::endl;
    std::string orden;
    if (!std::getline(std::cin, orden) || orden != "guarda")
        return 3;
    db.exec(QStringLiteral("INSERT INTO VELMORIAS(NOVEK, FOLIO, FECHAALTA, NOMBRE) VALUES(?, ?, ?, ?)"),
            {QStringLiteral("DVSSA000020"), QStringLiteral("00000001"), QStringLiteral("2004-03-15"),
             QString::fromLatin1(kHojaGuardada)});
    std::cout << "guardado" << std::endl;
    std::getline(std::cin, orden);
    return 0;
}

bool esperaLinea(QProcess& p, const QByteArray& linea)
{
    const QDeadlineTimer limite(60000);
    while (!limite.hasExpired()) {
        if (p.canReadLine())
            return p.readLine().trimmed() == linea;
        if (p.state() == QProcess::NotRunning || !p.waitForReadyRead(int(limite.remainingTime())))
            return false;
    }
    return false;
}

// What another program reading the year database runs; its connection
// folds the log into the file and removes it on closing when it believes
// no one else holds the file.
qint64 cuentaDeFuera(const QString& base, const char* sql)
{
    sqlite3* h = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(QFile::encodeName(base).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return n;
}

} // namespace

class TstSelectorArchivos : public QObject {
    Q_OBJECT
    bool traducido_ = false;

private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        // Qt's own texts in Spanish and every file dialog prepared, as the
        // program sets them up.
        traducido_ = ui::instalaTraducciones(*qApp);
        ui::preparaListasDeArchivos(*qApp);
    }

    // Qt's own dialog, whatever the desktop offers, of the kind asked for;
    // none asks itself before a file is replaced: the caller asks about the
    // file it will really write.
    void tipos_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("aceptar");
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("confirma");
        QTest::addRow("open") << int(ui::DialogoArchivos::Tipo::Abrir) << int(QFileDialog::AcceptOpen)
                              << int(QFileDialog::ExistingFile) << true;
        QTest::addRow("name") << int(ui::DialogoArchivos::Tipo::Nombre) << int(QFileDialog::AcceptSave)
                              << int(QFileDialog::AnyFile) << false;
        QTest::addRow("folder") << int(ui::DialogoArchivos::Tipo::Carpeta) << int(QFileDialog::AcceptOpen)
                                << int(QFileDialog::Directory) << true;
    }

    void tipos()
    {
        QFETCH(int, tipo);
        QFETCH(int, aceptar);
        QFETCH(int, modo);
        QFETCH(bool, confirma);
        QFileDialog d(nullptr, QStringLiteral("Exportar Datos"), QDir::tempPath());
        ui::DialogoArchivos::prepara(d, ui::DialogoArchivos::Tipo(tipo));
        QVERIFY(d.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(!d.testOption(QFileDialog::DontConfirmOverwrite), confirma);
        QCOMPARE(int(d.acceptMode()), aceptar);
        QCOMPARE(int(d.fileMode()), modo);
    }

    // The clerk reads sizes, kinds and dates in the program's Spanish, with
    // every column's caption and its values whole.
    void listaEnEspanol()
    {
        QTemporaryDir dir;
        escribe(dir.filePath(QStringLiteral("CONSULTA1.sql")), 300);
        escribe(dir.filePath(QStringLiteral("ENVIO0436_151226VEL.ZIP")), 1008000);
        QFileDialog d(nullptr, QStringLiteral("Guardar Envio en ..."),
                      dir.filePath(QStringLiteral("ENVIO0436_151226VEL.ZIP")), QStringLiteral("Todos (*)"));
        ui::DialogoArchivos::prepara(d, ui::DialogoArchivos::Tipo::Nombre);
        d.show();
        auto* vista = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(vista);
        QAbstractItemModel* m = vista->model();
        QTRY_COMPARE(m->rowCount(vista->rootIndex()), 2);
        QHeaderView* cabecera = vista->header();

        QHash<QString, QStringList> filas;
        for (int r = 0; r < 2; ++r) {
            QStringList f;
            for (int c = 0; c < 4; ++c)
                f << m->index(r, c, vista->rootIndex()).data().toString();
            filas.insert(f[0], f);
        }
        const QStringList sql = filas.value(QStringLiteral("CONSULTA1.sql"));
        const QStringList zip = filas.value(QStringLiteral("ENVIO0436_151226VEL.ZIP"));
        QCOMPARE(zip.value(1), QStringLiteral("984.38 KiB"));
        QCOMPARE(sql.value(1), QStringLiteral("300 bytes"));
        const QDateTime cambio = QFileInfo(dir.filePath(QStringLiteral("CONSULTA1.sql"))).lastModified();
        QCOMPARE(sql.value(3), cambio.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(sql.value(3)).hasMatch(),
                 qPrintable(sql.value(3)));
        // The kinds come from the system's MIME data, which carries Spanish names on Debian.
        const QString zipEnIngles = QStringLiteral("Zip archive");
        QVERIFY(!zip.value(2).isEmpty());
        if (QMimeDatabase().mimeTypeForName(QStringLiteral("application/zip")).comment() != zipEnIngles) {
            QCOMPARE(zip.value(2), QStringLiteral("archivador Zip"));
            QCOMPARE(sql.value(2), QStringLiteral("código SQL"));
        }
        if (traducido_) {
            QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Tamaño"));
            QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Última modificación"));
        }

        // Each caption whole, sort arrow included, and each value whole.
        const QFontMetrics fm(vista->font());
        for (int c = 1; c < 4; ++c) {
            QVERIFY2(cabecera->sectionSize(c) >= cabecera->sectionSizeHint(c), qPrintable(QString::number(c)));
            for (const QStringList& f : {sql, zip})
                QVERIFY2(cabecera->sectionSize(c) > fm.horizontalAdvance(f.value(c)), qPrintable(f.value(c)));
        }
        // And the dialog opens wide enough to show them all, as far as the
        // screen allows (the test platform's is 800 pixels wide).
        const int maximo = d.screen()->availableGeometry().width() - 40;
        QVERIFY(d.width() <= maximo);
        QVERIFY2(vista->viewport()->width() >= cabecera->length() || d.width() == maximo,
                 qPrintable(QStringLiteral("%1 < %2").arg(vista->viewport()->width()).arg(cabecera->length())));
        test::guardaCaptura(&d, QStringLiteral("selectorArchivos"));
    }

    // Every file dialog, the program's and Qt's own, names kinds from the
    // names alone: a folder, a drive, and a year database it does not open.
    void tiposPorNombre()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("Respaldos"));
        const QString base = dir.filePath(QStringLiteral("VELMORIAS0436.db"));
        QFile::copy(test::rutaPlantilla(), base);
        QString carpeta, unidad, baseTipo;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!esperaListado(d, QStringLiteral("VELMORIAS0436.db")))
                return;
            auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
            const QAbstractItemModel* m = vista->model();
            for (int r = 0; r < m->rowCount(vista->rootIndex()); ++r) {
                const QModelIndex i = m->index(r, 0, vista->rootIndex());
                if (i.data().toString() == QLatin1String("Respaldos"))
                    carpeta = i.siblingAtColumn(2).data().toString();
                else if (i.data().toString() == QLatin1String("VELMORIAS0436.db"))
                    baseTipo = i.siblingAtColumn(2).data().toString();
            }
            // "Equipo": the drives.
            d->setDirectory(QString());
            const QDeadlineTimer limite(60000);
            while (unidad.isEmpty() && !limite.hasExpired()) {
                for (int r = 0; r < m->rowCount(vista->rootIndex()); ++r) {
                    const QModelIndex i = m->index(r, 0, vista->rootIndex());
                    if (i.data().toString() == QLatin1String("/"))
                        unidad = i.siblingAtColumn(2).data().toString();
                }
                QTest::qWait(20);
            }
            d->reject();
        });
        // As Qt's print dialog opens its own.
        QFileDialog::getSaveFileName(nullptr, QStringLiteral("Imprimir a fichero..."), dir.filePath(QStringLiteral("x.pdf")));
        if (traducido_) {
            QCOMPARE(carpeta, QStringLiteral("Carpeta"));
            QCOMPARE(unidad, QStringLiteral("Unidad"));
        }
        QCOMPARE(baseTipo, QMimeDatabase().mimeTypeForName(QStringLiteral("application/vnd.sqlite3")).comment());
    }

    // A name typed with a wildcard, Enter pressed: the list shows what the
    // pattern matches and the dialog stays for a name; no such name comes
    // back to be written. A plain name is still taken. Every file dialog, the
    // program's and Qt's own.
    void unComodinFiltraLaLista_data()
    {
        QTest::addColumn<int>("dialogo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("lista"); // what the list shows after Enter; empty: the name is taken
        const char* const dialogos[] = {"name", "Qt's own save"};
        for (int d = 0; d < 2; ++d) {
            const char* nombre = dialogos[d];
            QTest::addRow("%s: *", nombre) << d << "*"
                                          << QStringList{"informe", "informe.pdf", "listado.pdf", "notas.txt", "Respaldos"};
            QTest::addRow("%s: *.pdf", nombre) << d << "*.pdf" << QStringList{"informe.pdf", "listado.pdf", "Respaldos"};
            QTest::addRow("%s: inf?rme", nombre) << d << "inf?rme" << QStringList{"informe", "Respaldos"};
            QTest::addRow("%s: a folder's *.pdf", nombre) << d << "Respaldos/*.pdf" << QStringList{"viejo.pdf"};
            QTest::addRow("%s: a plain name", nombre) << d << "nuevo" << QStringList();
        }
    }
    void unComodinFiltraLaLista()
    {
        QFETCH(int, dialogo);
        QFETCH(QString, texto);
        QFETCH(QStringList, lista);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("Respaldos"));
        for (const char* f : {"informe", "informe.pdf", "listado.pdf", "notas.txt", "Respaldos/viejo.pdf"})
            escribe(dir.filePath(QString::fromLatin1(f)), 100);
        const auto contenido = [&] {
            QStringList r;
            QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                r << it.next();
            r.sort();
            return r;
        };
        const QStringList antes = contenido();

        bool abierto = false;
        QStringList visto;
        QString caja;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || !esperaListado(d, QStringLiteral("listado.pdf")))
                return;
            auto* linea = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            linea->clear();
            QTest::keyClicks(linea, texto);
            QTest::keyClick(linea, Qt::Key_Return);
            abierto = QApplication::activeModalWidget() == d && d->isVisible();
            if (!abierto)
                return;
            caja = linea->text();
            // The list as it settles on the pattern (and its folder).
            auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
            const QDeadlineTimer limite(30000);
            do {
                QTest::qWait(20);
                visto.clear();
                const QAbstractItemModel* m = vista->model();
                for (int r = 0; r < m->rowCount(vista->rootIndex()); ++r)
                    visto << m->index(r, 0, vista->rootIndex()).data().toString();
                visto.sort(Qt::CaseInsensitive);
            } while (visto != lista && !limite.hasExpired());
            d->reject();
        });
        const QString propuesto = dir.filePath(QStringLiteral("Reporte.pdf"));
        const QString filtros = QStringLiteral("Documento PDF (*.pdf)");
        QString elegido;
        switch (dialogo) {
        case 0:
            elegido = ui::DialogoArchivos().nombreNuevo(nullptr, QStringLiteral("Exportar a PDF"), propuesto, filtros);
            break;
        default:
            elegido = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Imprimir a fichero..."), propuesto, filtros);
            break;
        }
        if (lista.isEmpty()) {
            QVERIFY(!abierto);
            QCOMPARE(elegido, dir.filePath(texto));
        } else {
            QVERIFY2(abierto, "the dialog took the pattern as a name");
            QCOMPARE(visto, lista);
            QCOMPARE(caja, QFileInfo(texto).fileName());
            QCOMPARE(elegido, QString());
        }
        QCOMPARE(contenido(), antes);
    }

    // A path typed through a link and back with "..": the file the system
    // reaches is the one beside the link's target. Qt selects, as the path is
    // typed, the row of the folder shown that the path reaches cleaned as
    // text (here a file of the same name); the name comes back as typed.
    void unaRutaVuelveComoSeEscribe_data()
    {
        QTest::addColumn<int>("dialogo");
        QTest::addRow("open") << 0;
        QTest::addRow("name") << 1;
        QTest::addRow("Qt's own save") << 2;
    }
    void unaRutaVuelveComoSeEscribe()
    {
        QFETCH(int, dialogo);
        QTemporaryDir dir;
        test::EnlaceConPuntos enlace(dir.path());
        QVERIFY(enlace.valido());
        escribe(dir.filePath(QStringLiteral("paquete.zip")), 100);
        escribe(enlace.alcanzado(QStringLiteral("paquete.zip")), 100);
        const QString tecleado = enlace.nombre(QStringLiteral("paquete.zip"));
        bool seleccionada = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || !esperaListado(d, QStringLiteral("paquete.zip")))
                return;
            auto* linea = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            linea->clear();
            QTest::keyClicks(linea, tecleado);
            seleccionada = d->selectedFiles().contains(dir.filePath(QStringLiteral("paquete.zip")));
            QTest::keyClick(linea, Qt::Key_Return);
            if (QApplication::activeModalWidget() == d)
                d->reject();
        });
        const QString filtros = QStringLiteral("Archivos Comprimidos (*.zip)");
        QString elegido;
        switch (dialogo) {
        case 0:
            elegido = ui::DialogoArchivos().abrir(nullptr, QStringLiteral("Seleccionar Archivo ..."), dir.path(), filtros);
            break;
        case 1:
            elegido = ui::DialogoArchivos().nombreNuevo(nullptr, QStringLiteral("Guardar Respaldo en ..."),
                                                        dir.filePath(QStringLiteral("otro.zip")), filtros);
            break;
        default:
            elegido = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Imprimir a fichero..."),
                                                   dir.filePath(QStringLiteral("otro.zip")), filtros, nullptr,
                                                   QFileDialog::DontConfirmOverwrite);
            break;
        }
        // Qt did select the cleaned row: without it the case shows nothing.
        QVERIFY(seleccionada);
        QCOMPARE(elegido, tecleado);
    }

    // Every file dialog, the program's and Qt's own, shows read-only, and
    // neither its lists nor its places start a drag. Qt's static dialogs are
    // prepared while Qt makes them, and then given their caller's options.
    void todoDialogoSoloNombra_data()
    {
        QTest::addColumn<int>("dialogo");
        QTest::addRow("open") << 0;
        QTest::addRow("name") << 1;
        QTest::addRow("folder") << 2;
        QTest::addRow("Qt's own open") << 3;
        QTest::addRow("Qt's own save") << 4;
        QTest::addRow("the print dialog's browse button") << 5;
    }
    void todoDialogoSoloNombra()
    {
        QFETCH(int, dialogo);
        QTemporaryDir dir;
        bool visto = false;
        QStringList mal;
        const auto mira = [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            visto = d->isVisible();
            if (!d->testOption(QFileDialog::ReadOnly))
                mal << QStringLiteral("not read-only");
            for (const char* nombre : {"listView", "treeView", "sidebar"}) {
                auto* vista = d->findChild<QAbstractItemView*>(QLatin1String(nombre));
                if (!vista)
                    mal << QStringLiteral("no %1").arg(QLatin1String(nombre));
                else if (vista->dragEnabled())
                    mal << QStringLiteral("%1 starts drags").arg(QLatin1String(nombre));
            }
            d->reject();
        };
        if (dialogo != 5)
            QTimer::singleShot(0, mira);
        ui::DialogoArchivos dialogos;
        const QString filtros = QStringLiteral("Todos (*)");
        switch (dialogo) {
        case 0:
            dialogos.abrir(nullptr, QStringLiteral("Seleccionar Archivo ..."), dir.path(), filtros);
            break;
        case 1:
            dialogos.nombreNuevo(nullptr, QStringLiteral("Exportar a PDF"), dir.filePath(QStringLiteral("x.pdf")),
                                 filtros);
            break;
        case 2:
            dialogos.carpeta(nullptr, QStringLiteral("Carpeta"), dir.path());
            break;
        case 3:
            QFileDialog::getOpenFileName(nullptr, QStringLiteral("Abrir"), dir.path());
            break;
        case 4:
            QFileDialog::getSaveFileName(nullptr, QStringLiteral("Imprimir a fichero..."),
                                         dir.filePath(QStringLiteral("x.pdf")), QString(), nullptr,
                                         QFileDialog::DontConfirmOverwrite);
            break;
        default:
            QVERIFY(test::examinaDesdeLaImpresion(dir.path(), mira));
            break;
        }
        QVERIFY(visto);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("; "))));
    }

    // The year database keeps the engine's locks on it and on its shared
    // memory while a file dialog lists its folder, and after.
    void candadosDuranteUnDialogo_data()
    {
        QTest::addColumn<int>("dialogo");
        QTest::addRow("open") << 0;
        QTest::addRow("name") << 1;
        QTest::addRow("folder") << 2;
        QTest::addRow("Qt's own, as the print dialog opens it") << 3;
    }
    void candadosDuranteUnDialogo()
    {
        QFETCH(int, dialogo);
        test::Fixture fx;
        const QString datos = fx.estado().RutaDatos();
        QVERIFY(QDir(datos).mkdir(QStringLiteral("Respaldos")));
        const QString base = fx.estado().RutaBase();
        const auto todos = [&] { return test::candadosBase(base); };
        // The engine takes its lasting locks with the first read.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt(), 0);
        const QStringList antes = todos();
        QVERIFY2(!test::candados(base).isEmpty(), qPrintable(antes.join(QLatin1Char('\n'))));

        bool listado = false;
        QStringList durante;
        const auto mide = [&](bool hecho) {
            listado = hecho;
            durante = todos();
        };
        if (dialogo != 1)
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                mide(esperaListado(d, QStringLiteral("Respaldos")));
                if (d)
                    d->reject();
            });
        ui::DialogoArchivos dialogos;
        switch (dialogo) {
        case 0:
            dialogos.abrir(nullptr, QStringLiteral("Seleccionar Archivo ..."), datos, QStringLiteral("Todos (*)"));
            break;
        case 1:
            dialogoRespaldo(datos, mide);
            break;
        case 2:
            dialogos.carpeta(nullptr, QStringLiteral("Carpeta"), datos);
            break;
        default:
            QFileDialog::getSaveFileName(nullptr, QStringLiteral("Imprimir a fichero..."),
                                         QDir(datos).filePath(QStringLiteral("reporte.pdf")));
            break;
        }
        QVERIFY(listado);
        QCOMPARE(durante, antes);
        QCOMPARE(todos(), antes);
    }

    // No file list, the program's or Qt's own, opens a file it lists to name
    // it: a year database with its log, files without an extension or with
    // one the system knows. Each list is shown until it has named them.
    void ningunaListaAbreLoQueLista_data()
    {
        QTest::addColumn<int>("lista");
        QTest::addRow("open dialog") << 0;
        QTest::addRow("name dialog proposing the database") << 2;
        QTest::addRow("folder dialog") << 3;
        QTest::addRow("Qt's own save dialog proposing the database") << 4;
        QTest::addRow("a file dialog's name box completing") << 5;
        QTest::addRow("print dialog's output box completing") << 6;
        QTest::addRow("a completer made after its box is shown") << 7;
    }
    void ningunaListaAbreLoQueLista()
    {
        QFETCH(int, lista);
        QTemporaryDir dir;
        const QString carpeta = dir.path();
        QDir(carpeta).mkdir(QStringLiteral("Respaldos"));
        const QString base = dir.filePath(QStringLiteral("VELMORIAS0436.db"));
        QVERIFY(QFile::copy(test::rutaPlantilla(), base));
        escribe(base + QStringLiteral("-wal"), 4096);
        escribe(dir.filePath(QStringLiteral("SINEXTENSION")), 100);
        escribe(dir.filePath(QStringLiteral("CONSULTA1.sql")), 100);
        const QString nombre = QStringLiteral("VELMORIAS0436.db");
        test::Aperturas aperturas(carpeta);
        QVERIFY(aperturas.activa());

        bool listado = false;
        // A modal file dialog: waited for until it has listed `entrada` (the
        // database by default), then closed.
        const auto cierraDialogo = [&](const std::function<void(QFileDialog*)>& antes = {},
                                       const QString& entrada = {}) {
            QTimer::singleShot(0, [&, antes, entrada] {
                auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!d)
                    return;
                if (antes)
                    antes(d);
                listado = esperaListado(d, entrada.isEmpty() ? nombre : entrada);
                d->reject();
            });
        };
        ui::DialogoArchivos dialogos;
        const QString filtros = QStringLiteral("Todos (*)");
        switch (lista) {
        case 0:
            cierraDialogo();
            dialogos.abrir(nullptr, QStringLiteral("Seleccionar Archivo ..."), carpeta, filtros);
            break;
        case 2:
            cierraDialogo();
            dialogos.nombreNuevo(nullptr, QStringLiteral("Exportar a PDF"), base, filtros);
            break;
        case 3:
            // A folder dialog lists folders only: it waits on the folder.
            cierraDialogo({}, QStringLiteral("Respaldos"));
            dialogos.carpeta(nullptr, QStringLiteral("Carpeta"), carpeta);
            break;
        case 4:
            cierraDialogo();
            QFileDialog::getSaveFileName(nullptr, QStringLiteral("Imprimir a fichero..."), base);
            break;
        case 5:
            cierraDialogo([](QFileDialog* d) {
                auto* caja = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                caja->clear();
                QTest::keyClicks(caja, QStringLiteral("VEL"));
            });
            dialogos.nombreNuevo(nullptr, QStringLiteral("Exportar Datos"), dir.filePath(QStringLiteral("nuevo.db")),
                                 filtros);
            break;
        case 6: {
            QPrinter impresora;
            QPrintDialog d(&impresora);
            d.show();
            auto* impresoras = d.findChild<QComboBox*>(QStringLiteral("printers"));
            auto* caja = d.findChild<QLineEdit*>(QStringLiteral("filename"));
            QVERIFY(impresoras && caja);
            impresoras->setCurrentIndex(impresoras->count() - 1);
            QVERIFY(caja->isEnabled());
            caja->clear();
            QTest::keyClicks(caja, carpeta + QLatin1Char('/'));
            listado = test::listadoEn(qobject_cast<QFileSystemModel*>(caja->completer()->model()), carpeta, nombre);
            break;
        }
        case 7: {
            QLineEdit caja;
            caja.show();
            auto* completa = new QCompleter(&caja);
            auto* modelo = new QFileSystemModel(completa);
            modelo->setRootPath(QString());
            completa->setModel(modelo);
            caja.setCompleter(completa);
            QTest::keyClicks(&caja, carpeta + QLatin1Char('/'));
            listado = test::listadoEn(modelo, carpeta, nombre);
            break;
        }
        }
        QVERIFY(listado);
        QCOMPARE(aperturas.archivos(), QStringList());
    }

    // A clerk's loss, step by step: a file dialog on the data folder, another
    // program reading the year database, a sheet stored, the program killed.
    // The sheet is there when the year database opens again.
    void unaHojaGuardadaSobrevive()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        const QString base = fx.creaBase(QStringLiteral("2004"), QStringLiteral("36"));
        QVERIFY(QDir(fx.estado().RutaDatos()).mkdir(QStringLiteral("Respaldos")));
        QProcess programa;
        programa.setProgram(QCoreApplication::applicationFilePath());
        programa.setArguments({QStringLiteral("--escritor"), base});
        programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programa.start();
        QVERIFY(programa.waitForStarted());
        QVERIFY(esperaLinea(programa, "listo"));

        QCOMPARE(cuentaDeFuera(base, "SELECT COUNT(*) FROM VELMORIAS"), 0);

        programa.write("guarda\n");
        QVERIFY(esperaLinea(programa, "guardado"));
        programa.kill();
        QVERIFY(programa.waitForFinished());

        const QByteArray guardada = QByteArray("SELECT COUNT(*) FROM VELMORIAS WHERE NOMBRE = '") + kHojaGuardada + "'";
        QCOMPARE(cuentaDeFuera(base, guardada.constData()), 1);
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--escritor") == 0)
        return escritor(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstSelectorArchivos prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}
#include "tst_selector_archivos.moc"
