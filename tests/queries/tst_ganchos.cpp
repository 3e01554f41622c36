/*
 * Drives the query hooks from ui::ganchosConsulta through the main MDI window with its subsystems
 * linked. Each modal filter window is answered by a zero-delay timer queued before the hook call
 * that opens it. The checks cover the source filtrarHojas returns, cancelling, the codes
 * buscarCausas returns, criteria carried to the next opening, and exportar opening a single
 * subwindow.
 */
#include "fixture.h"
#include "queries/frm_query.h"
#include "queries/panel_criterio.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "support_hojas.h"
#include "ui/ganchos.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vel;

namespace {
// Answers the next modal filter window: types the criteria and presses a button.
void contesta(const QString& criterio, const QString& boton)
{
    // A zero-delay timer fires inside the modal window's own event loop, so contesta must be
    // called before the hook that opens the window.
    QTimer::singleShot(0, [=] {
        auto* f = qobject_cast<queries::FrmQuery*>(QApplication::activeModalWidget());
        QVERIFY(f);
        f->panel()->txtCriteria->setPlainText(criterio);
        // The button is found by object name: cmdRunQuery runs the criteria, cmdClose cancels.
        f->findChild<QPushButton*>(boton)->click();
    });
}
} // namespace

// What the capture window and the ICD-10 list reach through the hooks.
class TstGanchos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        fx_ = std::make_unique<test::Fixture>();
        test::siembraHojas(fx_->db());
        mdi_ = std::make_unique<shell::MdiPrincipal>(fx_->estado(), pr_);
        shell::enlazaSubsistemas(*mdi_);
        mdi_->show();
    }
    void cleanupTestCase()
    {
        mdi_.reset();
        fx_.reset();
    }

    void filtrarHojas()
    {
        auto& g = ui::ganchosConsulta();
        QVERIFY(g.filtrarHojas);
        contesta(QStringLiteral("U.SEXO = '2' And A.AFEC = 'J18'"), QStringLiteral("cmdRunQuery"));
        // On a run the hook returns a callable source of sheets.
        const auto fuente = g.filtrarHojas(mdi_.get());
        QVERIFY(fuente.has_value());
        const QVector<ui::LlaveHoja> esperado = {
            {QStringLiteral("NOVEK000001"), QStringLiteral("00000001"), QStringLiteral("2004-03-05")},
            {QStringLiteral("NOVEK000002"), QStringLiteral("00000002"), QStringLiteral("2004-01-02")}};
        QCOMPARE(test::llavesDe(fx_->db(), (*fuente)()), esperado);
        // A second call of the same source must give the same keys again.
        QCOMPARE(test::llavesDe(fx_->db(), (*fuente)()), esperado); // rerun on requery

        // Cancelled: nothing.
        contesta(QStringLiteral("U.SEXO = '1'"), QStringLiteral("cmdClose"));
        QVERIFY(!g.filtrarHojas(mdi_.get()).has_value());
    }

    void buscarCausas()
    {
        auto& g = ui::ganchosConsulta();
        QVERIFY(g.buscarCausas);
        contesta(QStringLiteral("CAUSA Like 'A0*'"), QStringLiteral("cmdRunQuery"));
        const auto causas = g.buscarCausas(mdi_.get());
        QVERIFY(causas.has_value() && !causas->isEmpty());
        for (const QString& c : *causas)
            QVERIFY(c.startsWith(QLatin1String("A0")));
        // The criteria stays for the next opening, whichever window opens it.
        QTimer::singleShot(0, [] {
            auto* f = qobject_cast<queries::FrmQuery*>(QApplication::activeModalWidget());
            QVERIFY(f);
            QCOMPARE(f->panel()->txtCriteria->toPlainText(), QStringLiteral("CAUSA Like 'A0*'"));
            f->reject();
        });
        // The criteria typed for the ICD-10 list is already in the sheet filter's panel; rejecting
        // the window leaves the hook with no value.
        QVERIFY(!g.filtrarHojas(mdi_.get()).has_value());
    }

    void exportarEsUnaSolaVentana()
    {
        auto& g = ui::ganchosConsulta();
        QVERIFY(g.exportar);
        g.exportar(mdi_.get());
        g.exportar(mdi_.get());
        // Two calls to exportar leave exactly one window, registered as frmGenConsultas.
        QWidget* w = mdi_->ventanaUnica(QStringLiteral("frmGenConsultas"));
        QVERIFY(w);
        QCOMPARE(mdi_->area()->subWindowList().size(), 1);
    }

private:
    // Scripted prompter handed to the main window in initTestCase.
    ui::ScriptedPrompter pr_;
    std::unique_ptr<test::Fixture> fx_;
    std::unique_ptr<shell::MdiPrincipal> mdi_;
};

QTEST_MAIN(TstGanchos)
#include "tst_ganchos.moc"
