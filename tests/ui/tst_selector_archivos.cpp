#include "fixture.h"

#include "ui/idioma.h"
#include "ui/selector_archivos.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

using namespace vel;

namespace {

void escribe(const QString& ruta, qint64 bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(bytes, 'x'));
}

} // namespace

class TstSelectorArchivos : public QObject {
    Q_OBJECT
    QTranslator traduccion_;
    bool traducido_ = false;

private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        // Qt's own texts in Spanish, as the program loads them.
        traducido_ = traduccion_.load(ui::localePrograma(), QStringLiteral("qtbase"), QStringLiteral("_"),
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (traducido_)
            QCoreApplication::installTranslator(&traduccion_);
    }

    // Qt's own dialog, whatever the desktop offers, of the kind asked for.
    void tipos_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("aceptar");
        QTest::addColumn<int>("modo");
        QTest::addRow("open") << int(ui::DialogoArchivos::Tipo::Abrir) << int(QFileDialog::AcceptOpen)
                              << int(QFileDialog::ExistingFile);
        QTest::addRow("save") << int(ui::DialogoArchivos::Tipo::Guardar) << int(QFileDialog::AcceptSave)
                              << int(QFileDialog::AnyFile);
        QTest::addRow("folder") << int(ui::DialogoArchivos::Tipo::Carpeta) << int(QFileDialog::AcceptOpen)
                                << int(QFileDialog::Directory);
    }

    void tipos()
    {
        QFETCH(int, tipo);
        QFETCH(int, aceptar);
        QFETCH(int, modo);
        QFileDialog d(nullptr, QStringLiteral("Exportar Datos"), QDir::tempPath());
        ui::DialogoArchivos::prepara(d, ui::DialogoArchivos::Tipo(tipo));
        QVERIFY(d.testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(!d.testOption(QFileDialog::DontConfirmOverwrite));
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
        ui::DialogoArchivos::prepara(d, ui::DialogoArchivos::Tipo::Guardar);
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
        if (!qEnvironmentVariable("VELMORIAS_PNG").isEmpty())
            d.grab().save(QStringLiteral("/tmp/selectorArchivos.png"));
    }
};

QTEST_MAIN(TstSelectorArchivos)
#include "tst_selector_archivos.moc"
