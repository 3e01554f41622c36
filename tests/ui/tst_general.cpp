/*
 * Qt Test suite for the helpers in ui/general: date validation that reports through a scripted
 * prompter, removing a separator from text, checking whether a file is busy, and enabling or
 * disabling line edits. initTestCase prepares the environment once. Each data-driven check pairs a
 * _data table with a slot that fetches its columns by name, one run per row.
 */
#include "fixture.h"

#include "ui/general.h"
#include "ui/prompter.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace vel;

class TstGeneral : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void validaFechaSpeaksOnlyForNonDates_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<bool>("mensaje");
        // Invalid dates split in two. Rows marked silent return false and record nothing in the
        // prompter. Rows marked told return false and record a beep followed by a notice.
        QTest::addRow("31/04/2010 silent") << "31/04/2010" << false << false;
        QTest::addRow("15/13/2010 silent") << "15/13/2010" << false << false;
        QTest::addRow("29/02/2011 told") << "29/02/2011" << false << true;
        QTest::addRow("00/05/2010 told") << "00/05/2010" << false << true;
        QTest::addRow("29/02/2012 valid") << "29/02/2012" << true << false;
        QTest::addRow("empty mask silent") << "__/__/____" << false << false;
        QTest::addRow("31/12/1899 silent") << "31/12/1899" << false << false;
    }
    void validaFechaSpeaksOnlyForNonDates()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valida);
        QFETCH(bool, mensaje);
        ui::ScriptedPrompter p;
        QCOMPARE(ui::ValidaFecha(texto, p), valida);
        if (mensaje) {
            // When a message is expected, the prompter holds exactly two entries in this order:
            // the beep, then the notice with this fixed text and title.
            QCOMPARE(p.entradas().size(), 2);
            QCOMPARE(p.entradas()[0].tipo, ui::ScriptedPrompter::Tipo::Beep);
            QCOMPARE(p.entradas()[1].tipo, ui::ScriptedPrompter::Tipo::Informa);
            QCOMPARE(p.entradas()[1].texto, QStringLiteral("Fecha invalida, verifique por favor....."));
            QCOMPARE(p.entradas()[1].titulo, QStringLiteral("Valida Fecha"));
        } else {
            QVERIFY(p.entradas().isEmpty());
        }
    }

    void quitaCaracter_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("resultado");
        // The rows fix behaviour that differs by separator. With "-", "NORTE - 2016" gives "NORTE
        // " and "2016" gives empty. With ".", only the first occurrence goes ("A.B.C" gives
        // "AB.C"). Matching is case-sensitive.
        QTest::addRow("name - year") << "NORTE - 2016" << "-" << "NORTE ";
        QTest::addRow("year alone") << "2016" << "-" << "";
        QTest::addRow("leading dash") << "-ABC" << "-" << "ABC";
        QTest::addRow("full stop removed once") << "A.B.C" << "." << "AB.C";
        QTest::addRow("absent other separator") << "ABC" << "." << "ABC";
        QTest::addRow("leading other separator") << ".ABC" << "." << "ABC";
        QTest::addRow("case-sensitive") << "abc" << "B" << "abc";
        QTest::addRow("empty text") << "" << "-" << "";
    }
    void quitaCaracter()
    {
        QFETCH(QString, texto);
        QFETCH(QString, sep);
        QFETCH(QString, resultado);
        QCOMPARE(ui::QuitaCaracter(texto, sep), resultado);
    }

    void archivoOcupado()
    {
        QTemporaryDir dir;
        const QString libre = dir.filePath(QStringLiteral("libre.zip"));
        const QString soloLectura = dir.filePath(QStringLiteral("lectura.zip"));
        // Both files get one byte so the later read-back can prove the content is unchanged.
        for (const QString& f : {libre, soloLectura}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        QFile::setPermissions(soloLectura, QFileDevice::ReadOwner);
        // A writable existing file is free. A read-only file and a missing file both count as
        // busy.
        QVERIFY(!ui::ArchivoOcupado(libre));
        QVERIFY(ui::ArchivoOcupado(soloLectura));
        QVERIFY(ui::ArchivoOcupado(dir.filePath(QStringLiteral("noexiste.zip"))));
        // Asking changes nothing on disk.
        QFile f(libre);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("x"));

#ifdef Q_OS_UNIX
        // Another process holding a write lock makes it busy.
        int ready[2];
        // The pipe lets the child report that it holds the lock, so the parent checks only after
        // the lock exists.
        QVERIFY(pipe(ready) == 0);
        const pid_t child = fork();
        if (child == 0) {
            const int fd = ::open(libre.toLocal8Bit().constData(), O_RDWR);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            // A zeroed flock with l_len 0 locks the whole file from the start.
            fcntl(fd, F_SETLK, &lock);
            char c = 'x';
            (void)!write(ready[1], &c, 1);
            // The child keeps the lock for up to three seconds; the parent normally kills it
            // sooner.
            sleep(3);
            _exit(0);
        }
        char c;
        QVERIFY(read(ready[0], &c, 1) == 1);
        QVERIFY(ui::ArchivoOcupado(libre));
        kill(child, SIGTERM);
        // Reaping the child releases its lock, so the same file must read as free again.
        waitpid(child, nullptr, 0);
        QVERIFY(!ui::ArchivoOcupado(libre));
#endif
    }

    void campos()
    {
        QLineEdit box;
        box.setText(QStringLiteral("A09X"));
        // Disabling also clears the text, while enabling keeps whatever text was set. Both calls
        // must accept null without failing.
        ui::DeshabilitaCampo(&box);
        QVERIFY(!box.isEnabled());
        QVERIFY(box.text().isEmpty());
        box.setText(QStringLiteral("J069"));
        ui::HabilitaCampo(&box);
        QVERIFY(box.isEnabled());
        QCOMPARE(box.text(), QStringLiteral("J069"));
        ui::HabilitaCampo(nullptr);
        ui::DeshabilitaCampo(nullptr);
    }

};

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TstGeneral)
#include "tst_general.moc"
