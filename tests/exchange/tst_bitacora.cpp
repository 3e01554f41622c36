/*
 * Tests the exchange log (BITACORA): its three writers for backups, sends and receipts, the
 * content CargaBitacora splits into one grid per kind, the frmBitacora window with its column
 * widths, long paths and clear button, and the message shown when the table cannot be read. Each
 * test builds its own Fixture database and drives the window through a ScriptedPrompter, so no
 * dialog ever waits for a person.
 */
#include "db/database.h"
#include "exchange/bitacora.h"
#include "exchange/bitacora_ventana.h"
#include "exchange/intercambio.h"
#include "fixture.h"
#include "support_intercambio.h"
#include "ui/prompter.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QScreen>
#include <QtTest>

using namespace vel;
using namespace vel::test::intercambio;

class TstBitacora : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void escritoresYGrids()
    {
        test::Fixture f;
        const QDateTime t(QDate(2026, 12, 14), QTime(8, 5, 9));
        // The quote in o'brien must come back unchanged in RUTA.
        exchange::registraRespaldo(f.db(), QStringLiteral("/tmp/o'brien/VELMORIAS0436_141226.ZIP"), 12, t);
        // These arguments become UNIDADES 2, VELMORIAS 340, FECHAINI 01/01/2004, an empty FECHAFIN
        // and CATALOGOS 3, as the second expected line shows.
        exchange::registraEnvio(f.db(), QStringLiteral("/media/usb/ENVIO0436_141226VEL.ZIP"), 2, 340, QStringLiteral("01/01/2004"),
                                QString(), 3, t);
        // A receipt sets UNIDADES 4, VELMORIAS 1200 and CATALOGOS 1; its period columns hold empty
        // text, not null.
        exchange::registraRecepcion(f.db(), QStringLiteral("/home/ana/Envíos/ENVIO0436_141226VEL.ZIP"), 4, 1200, 1, t);
        exchange::registraRespaldo(f.db(), QStringLiteral("/tmp/B.ZIP"), 0, t.addSecs(60));
        // TIPO is 1 for a backup, 2 for a send and 3 for a receipt. NOMBRE is the file name, and
        // RUTA is its folder in capitals with a trailing slash. Backups leave every count column
        // except VELMORIAS null, while sends and receipts write 0 for DEFUNCIONES and MEDICOS.
        QCOMPARE(volcadoBitacora(f.db()),
                 (QStringList{QStringLiteral("1|VELMORIAS0436_141226.ZIP|/TMP/O'BRIEN/|<nulo>|<nulo>|12|<nulo>|<nulo>|<nulo>|<nulo>"),
                              QStringLiteral("2|ENVIO0436_141226VEL.ZIP|/MEDIA/USB/|2|0|340|0|01/01/2004||3"),
                              QStringLiteral("3|ENVIO0436_141226VEL.ZIP|/HOME/ANA/ENVÍOS/|4|0|1200|0|||1"),
                              QStringLiteral("1|B.ZIP|/TMP/|<nulo>|<nulo>|0|<nulo>|<nulo>|<nulo>|<nulo>")}));

        // Rows are split by TIPO into three grids, each with its own columns and in log order, so
        // B.ZIP, written last, is the second backup.
        const exchange::ContenidoBitacora c = exchange::CargaBitacora(f.db());
        QCOMPARE(c.respaldos.columns, (QStringList{"NOMBRE", "RUTA", "FECHA"}));
        QCOMPARE(c.envios.columns, (QStringList{"NOMBRE", "RUTA", "FECHA", "CATALOGOS", "UNIDADES", "FECHAINI", "FECHAFIN",
                                                "DEFUNCIONES", "VELMORIAS", "MEDICOS"}));
        QCOMPARE(c.recepciones.columns, (QStringList{"NOMBRE", "RUTA", "FECHA", "CATALOGOS", "UNIDADES", "DEFUNCIONES",
                                                     "VELMORIAS", "MEDICOS"}));
        QCOMPARE(c.respaldos.size(), 2);
        QCOMPARE(c.respaldos.text(0, 0), QStringLiteral("VELMORIAS0436_141226.ZIP"));
        QCOMPARE(c.respaldos.text(1, 0), QStringLiteral("B.ZIP"));
        // FECHA shows as day/month/year with seconds, taken from the QDateTime passed to the
        // writer.
        QCOMPARE(c.respaldos.text(0, 2), QStringLiteral("14/12/2026 08:05:09"));

        ui::ScriptedPrompter prompter;
        exchange::FrmBitacora w(f.db(), prompter);
        QCOMPARE(w.windowTitle(), QStringLiteral("frmBitacora"));
        auto* respaldos = w.findChild<QTableView*>(QStringLiteral("grdRespaldos"));
        auto* envios = w.findChild<QTableView*>(QStringLiteral("grdEnvios"));
        auto* recepciones = w.findChild<QTableView*>(QStringLiteral("grdRecepciones"));
        QCOMPARE(respaldos->model()->rowCount(), 2);
        QCOMPARE(envios->model()->rowCount(), 1);
        QCOMPARE(recepciones->model()->rowCount(), 1);
        // Widths come from anchoColumnaBitacora by column name; at 15 twips per pixel, 1980 twips
        // is 132.
        QCOMPARE(envios->columnWidth(3), exchange::anchoColumnaBitacora(QStringLiteral("CATALOGOS")));
        QCOMPARE(exchange::anchoColumnaBitacora(QStringLiteral("DEFUNCIONES")), 132);   // 1980 twips
        // A screenshot is saved only when captures were asked for, so normal runs never show the
        // window.
        if (test::capturasPedidas()) {
            w.show();
            test::guardaCaptura(&w, QStringLiteral("frmBitacora"));
        }
        // Erased at once, without a question.
        w.findChild<QPushButton*>(QStringLiteral("cmdLimpiar"))->click();
        // An empty prompter means no confirmation was asked.
        QVERIFY(prompter.entradas().isEmpty());
        QCOMPARE(respaldos->model()->rowCount(), 0);
        QCOMPARE(envios->model()->rowCount(), 0);
        QCOMPARE(recepciones->model()->rowCount(), 0);
        // Clearing empties the table itself, not just the grids.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM BITACORA")).toInt(), 0);
    }

    // RUTA is as wide as its folders up to a limit; beyond it the folder is
    // cut in the middle and shown whole as tooltip. The window widens with
    // its columns as far as the screen lets it.
    void rutaEntera()
    {
        test::Fixture f;
        const QDateTime t(QDate(2026, 12, 14), QTime(8, 5, 9));
        exchange::registraRespaldo(
            f.db(), QStringLiteral("/home/estadistica/respaldos/velmorias/2004/jurisdiccion/VELMORIAS0436_141226.ZIP"), 12, t);
        // The long folder is 11 characters plus 20 times 8, 171 in all, well past the width limit.
        const QString larga = QStringLiteral("/media/usb/") + QStringLiteral("carpeta/").repeated(20);
        exchange::registraEnvio(f.db(), larga + QStringLiteral("ENVIO0436_141226VEL.ZIP"), 2, 340, QString(), QString(), 3, t);
        ui::ScriptedPrompter prompter;
        exchange::FrmBitacora w(f.db(), prompter);
        auto* respaldos = w.findChild<QTableView*>(QStringLiteral("grdRespaldos"));
        auto* envios = w.findChild<QTableView*>(QStringLiteral("grdEnvios"));
        const QString ruta = respaldos->model()->index(0, 1).data().toString();
        // The moderate path fits, so its column is wider than the text.
        QVERIFY(respaldos->columnWidth(1) > respaldos->fontMetrics().horizontalAdvance(ruta));
        const QString rutaLarga = envios->model()->index(0, 1).data().toString();
        // RUTA comes back in capitals and without the file name.
        QCOMPARE(rutaLarga, larga.toUpper());
        QVERIFY(envios->columnWidth(1) < envios->fontMetrics().horizontalAdvance(rutaLarga));
        QCOMPARE(envios->model()->index(0, 1).data(Qt::ToolTipRole).toString(), rutaLarga);
        QCOMPARE(envios->textElideMode(), Qt::ElideMiddle);
        QVERIFY(!envios->wordWrap());
        // The width needed is the vertical header plus every column. The window must reach it, or
        // the screen's available width less 40 pixels when that is smaller.
        int suma = respaldos->verticalHeader()->sizeHint().width();
        for (int c = 0; c < respaldos->model()->columnCount(); ++c)
            suma += respaldos->columnWidth(c);
        QVERIFY(w.width() >= std::min(suma, w.screen()->availableGeometry().width() - 40));
    }

    void fallaVisible()
    {
        test::Fixture f;
        // Without the table the window still opens; the load fails and the error reaches the
        // prompter as a single message.
        f.db().exec(QStringLiteral("DROP TABLE BITACORA"));
        ui::ScriptedPrompter prompter;
        exchange::FrmBitacora w(f.db(), prompter);
        QCOMPARE(prompter.mensajes().size(), 1);
        QVERIFY(prompter.ultimoTexto().startsWith(QStringLiteral("No se pudo leer la Bitácora: ")));
    }
};

QTEST_MAIN(TstBitacora)
#include "tst_bitacora.moc"
