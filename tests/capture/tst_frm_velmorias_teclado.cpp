// The capture window typed keyboard-only: descriptions follow the codes,
// full boxes move on, boxes are checked when left, the lists are edited
// through their entry boxes and buttons, and the sheet is stored.
#include "fixture.h"
#include "foco_visible.h"
#include "support_catalogos.h"
#include "support_velmorias.h"

#include "capture/frm_velmorias.h"
#include "catalogs/frm_listadet.h"
#include "capture/lista_hija.h"
#include "db/database.h"
#include "lookups/destinos.h"
#include "lookups/dialogo_seleccion.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/barra.h"
#include "ui/prompter.h"

#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <deque>

using namespace vel;
using capture::FrmVelmorias;
using capture::Lista;
using capture::Modo;

namespace {

const QString kNovek = QStringLiteral("36HG0000011");
const QString kInterconsulta = QStringLiteral("000000007654321");

void consultor(db::Database& db)
{
    db.exec(QStringLiteral("INSERT OR REPLACE INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?, ?, ?)"),
            {kNovek, kInterconsulta, QStringLiteral("DRA. INTERCONSULTA")});
    db.exec(QStringLiteral("INSERT OR REPLACE INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?, ?, ?)"),
            {kNovek, QStringLiteral("000000001234567"), QStringLiteral("DR. RESPONSABLE")});
    test::ponProcedimiento(db, {QStringLiteral("8904")});
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CatMedicamento (IdMedicamento, DESCRIP) VALUES ('01234', 'PARACETAMOL')"));
    // A name of its own, so that a label shows it only for this code.
    db.exec(QStringLiteral("UPDATE CATCIE10 SET NOMBRE = 'RINOFARINGITIS AGUDA' WHERE CAUSA = 'J069'"));
}

// Real message boxes, each closed shortly after it opens; counts them.
class PrompterCerrado : public ui::MessageBoxPrompter {
public:
    int mostrados = 0;
    QStringList textos;
    void informa(const QString& texto, const QString& titulo) override
    {
        cierraPronto(texto);
        ui::MessageBoxPrompter::informa(texto, titulo);
    }
    void aviso(const QString& texto, const QString& titulo, Icono icono) override
    {
        cierraPronto(texto);
        ui::MessageBoxPrompter::aviso(texto, titulo, icono);
    }
    void beep() override {}
    // Questions are answered from a queue (No when empty) by their own button.
    std::deque<bool> respuestas;
    bool consulta(const QString& texto, const QString& titulo, Icono icono, bool siPorDefecto) override
    {
        ++mostrados;
        textos << texto;
        const bool si = !respuestas.empty() && respuestas.front();
        if (!respuestas.empty())
            respuestas.pop_front();
        QTimer::singleShot(50, [si] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                for (QAbstractButton* b : m->buttons())
                    if (m->buttonRole(b) == (si ? QMessageBox::YesRole : QMessageBox::NoRole))
                        b->click();
        });
        return ui::MessageBoxPrompter::consulta(texto, titulo, icono, siPorDefecto);
    }

private:
    void cierraPronto(const QString& texto)
    {
        ++mostrados;
        textos << texto;
        QTimer::singleShot(50, [] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                m->accept();
        });
    }
};

// The procedures' list of a refused code, cancelled.
struct SelectorCancelado : capture::SelectorCatalogo {
    int abierto = 0;
    std::optional<QString> SeleccionaCatalogo(int) override
    {
        ++abierto;
        return std::nullopt;
    }
};

// Runs `paso` from the event loop of whatever window a key is about to open
// (a drop-down, a modal dialog), trying again until it says it is done.
void cuandoAbra(const std::function<bool()>& paso)
{
    auto* t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, t, [t, paso] {
        if (paso())
            t->deleteLater();
    });
    t->start();
}

// The visible drop-down of "Buscar", or nullptr.
QMenu* menuBuscar()
{
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->objectName() == QLatin1String("tbrDatos_10_menu"))
            return qobject_cast<QMenu*>(t);
    return nullptr;
}

// The main window with the capture window opened from its menu.
template <typename P>
struct Ventana {
    test::Fixture fx;
    P p;
    SelectorCancelado selector;
    std::unique_ptr<shell::MdiPrincipal> mdi;
    FrmVelmorias* w = nullptr;

    explicit Ventana(const std::function<void(db::Database&)>& datos = {})
    {
        test::ponCatalogosHoja(fx.db());
        consultor(fx.db());
        if (datos)
            datos(fx.db());
        mdi = std::make_unique<shell::MdiPrincipal>(fx.estado(), p);
        shell::enlazaSubsistemas(*mdi);
        mdi->resize(1280, 800);
        mdi->show();
        QApplication::setActiveWindow(mdi.get());
        (void)QTest::qWaitForWindowActive(mdi.get());
        abre();
    }
    void abre()
    {
        mdi->entrada(QStringLiteral("mnuCapt_3"))->trigger();
        w = qobject_cast<FrmVelmorias*>(mdi->ventanaUnica(QStringLiteral("frmVelmorias")));
        if (w) {
            w->reglas().setReloj([] { return test::kHoyHoja; });
            w->reglas().setSelector(&selector);
        }
    }
    QString txt(int i) const { return w->txtDatos(i)->text(); }
    QString etiqueta(int i) const { return w->lblDatos(i)->text(); }
    QWidget* foco() const { return QApplication::focusWidget(); }

    // Types into the focused box; leaves it by Tab unless filling it
    // already moved on.
    void escribe(const QString& texto)
    {
        QWidget* caja = foco();
        QVERIFY(caja);
        test::teclea(caja, texto);
        QCoreApplication::processEvents();
        if (foco() == caja)
            QTest::keyClick(caja, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // A code through a list's entry box: typed, Enter (or the move when full)
    // to Agregar, Enter on it; the focus comes back to the entry box.
    void agrega(Lista l, const QString& codigo)
    {
        capture::ListaHija* lista = w->lista(l);
        QCOMPARE(foco(), lista->entrada());
        test::teclea(lista->entrada(), codigo);
        QCoreApplication::processEvents();
        if (foco() == lista->entrada())
            QTest::keyClick(lista->entrada(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(foco(), lista->agrega());
        QTest::keyClick(lista->agrega(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(foco(), lista->entrada());
    }
    // A key as the keyboard delivers it: to the focus widget, or to the
    // active window when nothing has the focus.
    void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* destino = foco() ? foco() : QApplication::activeWindow();
        QVERIFY(destino);
        QTest::keyClick(destino, Qt::Key(k), m);
        QCoreApplication::processEvents();
    }
    int posicion() const { return w->rsVelmorias().AbsolutePosition(); }
    void tab(int veces = 1)
    {
        for (int i = 0; i < veces; ++i) {
            QTest::keyClick(foco(), Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
    }
};

void tresHojas(db::Database& db)
{
    for (const char* folio : {"00000001", "00000002", "00000003"})
        test::guardaHojaCompleta(db, {kNovek, QString::fromLatin1(folio), "2004-03-10", {"J069"}});
}

QStringList columna(db::Database& db, const QString& sql, const db::Params& p = {})
{
    QStringList r;
    const db::RowSet rs = db.rows(sql, p);
    for (int i = 0; i < rs.size(); ++i) {
        QStringList campos;
        for (const QVariant& v : rs.rows[static_cast<size_t>(i)])
            campos << v.toString();
        r << campos.join(QLatin1Char(':'));
    }
    return r;
}

} // namespace

class TstFrmVelmoriasTeclado : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void hojaPorTeclado()
    {
        Ventana<ui::ScriptedPrompter> v;
        QVERIFY(v.w);
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);  // Altas
        QCOMPARE(v.w->modo(), Modo::Alta);
        QCOMPARE(v.foco(), v.w->txtDatos(5));

        v.escribe(kNovek);
        QCOMPARE(v.etiqueta(52), QStringLiteral("HOSPITAL GENERAL"));
        QCOMPARE(v.foco(), v.w->txtDatos(0));
        v.escribe(QStringLiteral("1234567"));
        QCOMPARE(v.txt(0), QStringLiteral("000000001234567"));  // padded when left
        QCOMPARE(v.etiqueta(18), QStringLiteral("DR. RESPONSABLE"));
        QCOMPARE(v.p.textos().join('|'), QString());
        QCOMPARE(v.foco(), v.w->txtDatos(6));
        v.escribe(QStringLiteral("12"));
        QCOMPARE(v.txt(6), QStringLiteral("00000012"));
        QCOMPARE(v.foco(), v.w->mskDatos(0));
        test::teclea(v.foco(), QStringLiteral("10032004"));
        QTest::keyClick(v.foco(), Qt::Key_Return);  // Enter moves on from a date box
        QCoreApplication::processEvents();
        QCOMPARE(v.foco(), v.w->txtDatos(24));
        v.escribe(QStringLiteral("7"));
        v.escribe(QStringLiteral("5"));
        QCOMPARE(v.foco(), v.w->mskDatos(2));
        test::teclea(v.foco(), QStringLiteral("10032004"));
        QTest::keyClick(v.foco(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(v.txt(35), QStringLiteral("3 MARZO"));  // statistical month
        v.escribe(QStringLiteral("9"));
        v.escribe(QStringLiteral("30"));
        QCOMPARE(v.foco(), v.w->txtDatos(59));
        v.escribe(QStringLiteral("perez"));
        v.escribe(QStringLiteral("mu\u00f1oz"));
        QCOMPARE(v.txt(60), QStringLiteral("MU\u00d1OZ"));
        v.escribe(QStringLiteral("juan"));
        v.escribe(QStringLiteral("PELJ800101HDFRPN09"));
        QCOMPARE(v.foco(), v.w->txtDatos(8));
        v.escribe(QStringLiteral("30"));
        v.escribe(QStringLiteral("3"));
        QCOMPARE(v.etiqueta(0), QStringLiteral("AÑOS"));
        v.escribe(QStringLiteral("1"));
        QCOMPARE(v.etiqueta(5), QStringLiteral("HOMBRE"));
        // State: two digits fill the box and move on by themselves.
        QCOMPARE(v.foco(), v.w->txtDatos(2));
        test::teclea(v.foco(), QStringLiteral("09"));
        QCOMPARE(v.foco(), v.w->txtDatos(2));  // never inside the key event
        QCoreApplication::processEvents();
        QCOMPARE(v.foco(), v.w->txtDatos(4));
        QCOMPARE(v.etiqueta(23), QStringLiteral("CIUDAD DE MEXICO"));
        v.escribe(QStringLiteral("15"));
        QCOMPARE(v.txt(4), QStringLiteral("015"));
        // Entitlement 1: the affiliation boxes stay closed and are skipped.
        v.escribe(QStringLiteral("1"));
        QVERIFY(!v.w->txtDatos(28)->isEnabled());
        QCOMPARE(v.foco(), v.w->txtDatos(3));
        v.escribe(QStringLiteral("1"));
        QVERIFY(v.w->txtDatos(14)->isEnabled());
        QCOMPARE(v.foco(), v.w->txtDatos(14));
        v.escribe(QStringLiteral("1"));
        v.escribe(QStringLiteral("1"));
        v.escribe(QStringLiteral("1"));
        QVERIFY(!v.w->txtDatos(1)->isEnabled());

        v.agrega(Lista::Afecciones, QStringLiteral("J069"));
        QCOMPARE(v.etiqueta(119), QStringLiteral("RINOFARINGITIS AGUDA"));
        v.agrega(Lista::Afecciones, QStringLiteral("R509"));
        QCOMPARE(v.w->lista(Lista::Afecciones)->filas(), 2);
        v.tab(2);
        QCOMPARE(v.foco(), v.w->txtDatos(31));
        v.escribe(QStringLiteral("J069"));
        QCOMPARE(v.etiqueta(14), QStringLiteral("RINOFARINGITIS AGUDA"));
        QCOMPARE(v.foco(), v.w->txtDatos(17));
        v.agrega(Lista::Procedimientos, QStringLiteral("8904"));
        v.tab(2);
        v.agrega(Lista::Medicos, QStringLiteral("7654321"));
        QCOMPARE(v.w->lista(Lista::Medicos)->filas(), 1);
        v.tab(2);
        v.agrega(Lista::Medicamentos, QStringLiteral("01234"));
        QCOMPARE(v.etiqueta(13), QStringLiteral("PARACETAMOL"));
        QCOMPARE(v.selector.abierto, 0);
        // An adult: the under-five questions stay closed.
        QVERIFY(!v.w->txtDatos(20)->isEnabled());

        QCOMPARE(v.p.textos(), QStringList());
        v.p.responde(true);
        QTest::keyClick(v.foco(), Qt::Key_G, Qt::ControlModifier);  // Grabar
        QCOMPARE(v.p.textos(), QStringList{QStringLiteral("Velmoria Guardada, \u00bfContinuar Captura?")});

        db::Database& db = v.fx.db();
        const db::Params k = {kNovek, QStringLiteral("00000012"), QStringLiteral("2004-03-10")};
        const QString donde = QStringLiteral(" WHERE NOVEK = ? AND FOLIO = ? AND FECHAALTA = ?");
        QCOMPARE(columna(db, "SELECT CEDULARESP, PATERNO, MATERNO, NOMBRE, ENTRESIDENCIA, MUNRESIDENCIA, "
                             "AFECPRIN FROM VELMORIAS" + donde, k),
                 QStringList{"000000001234567:PEREZ:MU\u00d1OZ:JUAN:09:015:J069"});
        QCOMPARE(columna(db, "SELECT AFEC FROM AFECCIONES" + donde + " ORDER BY NUMAFEC", k),
                 (QStringList{"J069", "R509"}));
        QCOMPARE(columna(db, "SELECT PROMED FROM PROCEDIMIENTOS" + donde, k), QStringList{"8904"});
        QCOMPARE(columna(db, "SELECT CEDULA FROM INTERCONSULTAS" + donde, k), QStringList{kInterconsulta});
        QCOMPARE(columna(db, "SELECT MEDICAPRE FROM MEDICAMENTOS" + donde, k), QStringList{"01234"});
        QCOMPARE(v.w->modo(), Modo::Alta);
        QCOMPARE(v.foco(), v.w->txtDatos(6));

        // A second sheet under the same header, answered No.
        v.escribe(QStringLiteral("13"));
        for (int fecha = 0; fecha < 2; ++fecha) {
            test::teclea(v.foco(), QStringLiteral("10032004"));
            QTest::keyClick(v.foco(), Qt::Key_Return);
            QCoreApplication::processEvents();
            v.escribe(fecha == 0 ? QStringLiteral("8") : QStringLiteral("9"));
            v.escribe(QStringLiteral("10"));
        }
        QCOMPARE(v.foco(), v.w->txtDatos(59));
        for (const char* t : {"lopez", "diaz", "ana", "LODA800101MDFRPN09", "41", "3", "1", "09", "15", "1", "1",
                              "1", "1", "1"})
            v.escribe(QString::fromLatin1(t));
        v.agrega(Lista::Afecciones, QStringLiteral("R509"));
        v.tab(2);
        v.escribe(QStringLiteral("R509"));
        QCOMPARE(v.p.textos().size(), 1);
        v.p.responde(false);
        QTest::keyClick(v.foco(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(v.p.textos().value(1), QStringLiteral("Velmoria Guardada, \u00bfContinuar Captura?"));
        QCOMPARE(v.w->modo(), Modo::Consulta);

        // Reopened, changed, stored; then deleted.
        const db::Params k13 = {kNovek, QStringLiteral("00000013"), QStringLiteral("2004-03-10")};
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(v.txt(6), QStringLiteral("00000013"));
        QCOMPARE(v.etiqueta(14), QStringLiteral("CAUSA DE PRUEBA"));
        QTest::keyClick(v.w, Qt::Key_F3);
        QCOMPARE(v.w->modo(), Modo::Cambio);
        QCOMPARE(v.foco(), v.w->txtDatos(59));
        QCoreApplication::processEvents();
        v.escribe(QStringLiteral("garcia"));
        QTest::keyClick(v.foco(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(v.w->modo(), Modo::Consulta);
        QCOMPARE(columna(db, "SELECT PATERNO, HORAINIATE FROM VELMORIAS" + donde, k13), QStringList{"GARCIA:08"});
        QCOMPARE(columna(db, "SELECT AFEC FROM AFECCIONES" + donde, k13), QStringList{"R509"});
        v.p.responde(true);
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(columna(db, "SELECT count(*) FROM VELMORIAS" + donde, k13), QStringList{"0"});
        QCOMPARE(columna(db, "SELECT count(*) FROM VELMORIAS" + donde, k), QStringList{"1"});
    }

    // However the window opens, and however an edit, a question or a filter
    // ends, the keyboard is on the toolbar, where it shows: while browsing
    // the toolbar is the window's only Tab stop, and the next key works
    // without a click.
    void tecladoNoSePierde_data()
    {
        QTest::addColumn<QString>("fin");
        for (const char* f : {"opened", "Altas and Cancelar pressed on the toolbar", "F4 after Altas", "Esc answered Yes while changing", "Grabar a change",
                              "Grabar a new sheet, answered No", "Grabar refused, then F4", "Bajas answered No",
                              "Bajas answered Yes", "Ctrl+W answered No, then F4", "Filtrar", "Quitar Filtro",
                              "opened again from the menu"})
            QTest::addRow("%s", f) << QString::fromLatin1(f);
    }
    void tecladoNoSePierde()
    {
        QFETCH(QString, fin);
        Ventana<ui::ScriptedPrompter> v(tresHojas);
        QCOMPARE(v.posicion(), 1);
        int hojas = 3;
        if (fin == QLatin1String("opened")) {
        } else if (fin == QLatin1String("opened again from the menu")) {
            v.tecla(Qt::Key_PageDown);
            v.abre();
            QCOMPARE(v.posicion(), 1);
        } else if (fin == QLatin1String("Altas and Cancelar pressed on the toolbar")) {
            ui::BarraDatos* b = v.w->barra();
            for (int i = 0; i < 4; ++i)
                v.tecla(Qt::Key_Right);
            QCOMPARE(v.foco(), b->widgetForAction(b->boton(5)));
            v.tecla(Qt::Key_Space);
            QCOMPARE(v.w->modo(), Modo::Alta);
            QCOMPARE(v.foco(), v.w->txtDatos(5));
            // Shift+Tab from the first box: the toolbar, on Grabar.
            v.tecla(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(v.foco(), b->widgetForAction(b->boton(8)));
            v.tecla(Qt::Key_Right);
            v.tecla(Qt::Key_Space);
        } else if (fin == QLatin1String("F4 after Altas")) {
            v.tecla(Qt::Key_F2);
            QCOMPARE(v.foco(), v.w->txtDatos(5));
            v.tecla(Qt::Key_F4);
        } else if (fin == QLatin1String("Esc answered Yes while changing")) {
            v.tecla(Qt::Key_F3);
            QCOMPARE(v.foco(), v.w->txtDatos(59));
            v.p.responde(true);
            v.tecla(Qt::Key_Escape);
        } else if (fin == QLatin1String("Grabar a change")) {
            v.tecla(Qt::Key_F3);
            QCoreApplication::processEvents();
            v.escribe(QStringLiteral("garcia"));
            v.tecla(Qt::Key_G, Qt::ControlModifier);
            QCOMPARE(v.p.textos(), QStringList());
        } else if (fin == QLatin1String("Grabar a new sheet, answered No")) {
            v.tecla(Qt::Key_F2);
            v.escribe(kNovek);
            v.escribe(QStringLiteral("1234567"));
            v.escribe(QStringLiteral("9"));
            for (int fecha = 0; fecha < 2; ++fecha) {
                test::teclea(v.foco(), QStringLiteral("10032004"));
                v.tecla(Qt::Key_Return);
                v.escribe(fecha == 0 ? QStringLiteral("8") : QStringLiteral("9"));
                v.escribe(QStringLiteral("10"));
            }
            for (const char* t : {"lopez", "diaz", "ana", "LODA800101MDFRPN09", "41", "3", "2", "09", "15", "1",
                                  "1", "1", "1", "1"})
                v.escribe(QString::fromLatin1(t));
            v.agrega(Lista::Afecciones, QStringLiteral("R509"));
            v.tab(2);
            v.escribe(QStringLiteral("R509"));
            v.p.responde(false);
            v.tecla(Qt::Key_G, Qt::ControlModifier);
            QCOMPARE(v.p.textos(), QStringList{QStringLiteral("Velmoria Guardada, ¿Continuar Captura?")});
            hojas = 4;
        } else if (fin == QLatin1String("Grabar refused, then F4")) {
            v.tecla(Qt::Key_F2);
            v.tecla(Qt::Key_G, Qt::ControlModifier);
            QCOMPARE(v.p.textos().size(), 1);
            QCOMPARE(v.w->modo(), Modo::Alta);
            // The check put the focus on the box it refused.
            QVERIFY(v.foco() && v.w->isAncestorOf(v.foco()) && v.foco()->isEnabled());
            v.tecla(Qt::Key_F4);
        } else if (fin.startsWith(QLatin1String("Bajas"))) {
            v.p.responde(fin.endsWith(QLatin1String("Yes")));
            v.tecla(Qt::Key_Delete, Qt::ControlModifier);
            QCOMPARE(v.p.textos().size(), 1);
            hojas = fin.endsWith(QLatin1String("Yes")) ? 2 : 3;
        } else if (fin == QLatin1String("Ctrl+W answered No, then F4")) {
            v.tecla(Qt::Key_F2);
            v.p.responde(false);
            v.tecla(Qt::Key_W, Qt::ControlModifier);
            QCOMPARE(v.p.textos().size(), 1);
            QCOMPARE(v.w->modo(), Modo::Alta);
            v.tecla(Qt::Key_F4);
        } else if (fin == QLatin1String("Filtrar")) {
            // Buscar's drop-down, Filtrar, a criterion run from the builder's
            // own button: the window shows the sheet it chose.
            cuandoAbra([] {
                QMenu* m = menuBuscar();
                if (!m)
                    return false;
                QTest::keyClick(m, Qt::Key_Down);
                QTest::keyClick(m, Qt::Key_Return);
                return true;
            });
            cuandoAbra([] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d || d->objectName() != QLatin1String("frmQuery"))
                    return false;
                d->findChild<QPlainTextEdit*>(QStringLiteral("txtCriteria"))
                    ->setPlainText(QStringLiteral("U.FOLIO = '00000002'"));
                auto* ejecutar = d->findChild<QPushButton*>(QStringLiteral("cmdRunQuery"));
                ejecutar->setFocus(Qt::TabFocusReason);
                QTest::keyClick(ejecutar, Qt::Key_Return);
                return true;
            });
            v.tecla(Qt::Key_B, Qt::ControlModifier);
            QTRY_COMPARE(v.w->rsVelmorias().RecordCount(), 1);
            QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
            // The test platform leaves the main window inactive once the
            // builder has closed; a desktop gives it back the keyboard.
            QApplication::setActiveWindow(v.mdi.get());
            QCoreApplication::processEvents();
            QCOMPARE(v.txt(6), QStringLiteral("00000002"));
            hojas = 1;
        } else if (fin == QLatin1String("Quitar Filtro")) {
            cuandoAbra([] {
                QMenu* m = menuBuscar();
                if (!m)
                    return false;
                for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
                    QTest::keyClick(m, k);
                return true;
            });
            v.tecla(Qt::Key_End, Qt::ControlModifier);
            v.tecla(Qt::Key_B, Qt::ControlModifier);
            QTRY_COMPARE(v.posicion(), 1);
            // The drop-down is gone only once it has handed the keyboard back.
            QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
            // The test platform may leave the closed drop-down the active
            // window; a desktop gives the main window back the keyboard.
            QApplication::setActiveWindow(v.mdi.get());
            QCoreApplication::processEvents();
        }
        QCOMPARE(v.w->modo(), Modo::Consulta);
        QCOMPARE(v.w->rsVelmorias().RecordCount(), hojas);
        // The toolbar holds the keyboard and shows it; Tab and Shift+Tab
        // find no other stop.
        QWidget* f = v.foco();
        QVERIFY(v.w->barra()->tieneFoco());
        QString porque;
        QVERIFY2(test::focoVisible(f, &porque), qPrintable(porque));
        v.tecla(Qt::Key_Tab);
        QCOMPARE(v.foco(), f);
        v.tecla(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(v.foco(), f);
        if (hojas < 2)
            return;
        const int antes = v.posicion();
        v.tecla(Qt::Key_PageDown);
        QCOMPARE(v.posicion(), antes + 1);
        v.tecla(Qt::Key_PageUp);
        QCOMPARE(v.posicion(), antes);
        v.tecla(Qt::Key_F2);
        QCOMPARE(v.w->modo(), Modo::Alta);
    }

    // While a sheet is typed or changed, every control that Tab stops at
    // shows that it holds the keyboard: boxes, display boxes, list buttons,
    // grids and the toolbar's stop. Each is given the focus as code would,
    // so no box is checked on the way.
    void paradasVisiblesAlEditar_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addRow("Altas") << int(Qt::Key_F2);
        QTest::addRow("Cambios") << int(Qt::Key_F3);
    }
    void paradasVisiblesAlEditar()
    {
        QFETCH(int, tecla);
        Ventana<ui::ScriptedPrompter> v(tresHojas);
        v.tecla(tecla);
        QVERIFY(v.w->editando());
        QList<QWidget*> paradas;
        QWidget* w = v.w;
        do {
            w = w->nextInFocusChain();
            if ((w == v.w || v.w->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
                w->isVisibleTo(v.w) && !w->focusProxy())
                paradas << w;
        } while (w != v.w);
        QVERIFY(paradas.size() > 20);
        QVERIFY(std::any_of(paradas.cbegin(), paradas.cend(),
                            [&](QWidget* p) { return p->parentWidget() == v.w->barra(); }));
        QStringList ocultas;
        for (QWidget* p : paradas) {
            p->setFocus(Qt::OtherFocusReason);
            QString porque;
            if (!test::focoVisible(p, &porque))
                ocultas << p->objectName() + QStringLiteral(" (") + p->metaObject()->className() +
                               QStringLiteral("): ") + porque;
        }
        QVERIFY2(ocultas.isEmpty(), qPrintable(ocultas.join(QStringLiteral("; "))));
        QCOMPARE(v.p.textos(), QStringList());
    }

    // A real message box closed: the window gets back the keyboard where it
    // left it, on an enabled control of its own.
    void tecladoTrasMensajes()
    {
        Ventana<PrompterCerrado> v(tresHojas);
        v.tecla(Qt::Key_F2);
        v.tecla(Qt::Key_G, Qt::ControlModifier);   // refused with a message
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
        QApplication::setActiveWindow(v.mdi.get());
        QCoreApplication::processEvents();
        QCOMPARE(v.p.mostrados, 1);
        QVERIFY(v.foco() && v.w->isAncestorOf(v.foco()) && v.foco()->isEnabled());
        v.tecla(Qt::Key_F4);
        QCOMPARE(v.w->modo(), Modo::Consulta);
        v.p.respuestas = {true};
        v.tecla(Qt::Key_Delete, Qt::ControlModifier);   // Bajas, answered Yes in its box
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
        QApplication::setActiveWindow(v.mdi.get());
        QCoreApplication::processEvents();
        QCOMPARE(v.p.mostrados, 2);
        QCOMPARE(v.w->rsVelmorias().RecordCount(), 2);
        QVERIFY(v.w->barra()->tieneFoco());
        QVERIFY(test::focoVisible(v.foco()));
        v.tecla(Qt::Key_PageDown);
        QCOMPARE(v.posicion(), 2);
    }

    // Ctrl+W belongs to the window: it closes it, asking first while a sheet
    // is edited; the work area's frame does not claim the key too.
    void ctrlWCierra()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut")));
        Ventana<ui::ScriptedPrompter> v(tresHojas);
        QVERIFY(v.w->barra()->boton(13)->toolTip().contains(QStringLiteral("Ctrl+W")));
        v.tecla(Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!v.mdi->ventanaUnica(QStringLiteral("frmVelmorias")));
        QCOMPARE(v.p.textos(), QStringList());

        v.abre();
        QVERIFY(v.w);
        v.tecla(Qt::Key_F3);
        QCOMPARE(v.w->modo(), Modo::Cambio);
        v.p.responde(true);
        v.tecla(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(v.p.textos(), QStringList{QStringLiteral("Se perderan los cambios hechos al registro actual.\n\n"
                                                          "\u00bfDesea terminar esta operaci\u00f3n?")});
        QTRY_VERIFY(!v.mdi->ventanaUnica(QStringLiteral("frmVelmorias")));
    }

    // Ctrl+B opens the drop-down of "Buscar" while browsing; editing it is shut.
    void ctrlBAbreBuscar()
    {
        Ventana<ui::ScriptedPrompter> v(tresHojas);
        QVERIFY(v.w->barra()->boton(10)->toolTip().contains(QStringLiteral("Ctrl+B")));
        QStringList vistos;
        auto mira = [&] {
            QTimer::singleShot(100, this, [&] {
                QMenu* m = nullptr;
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (t->isVisible() && t->objectName() == QLatin1String("tbrDatos_10_menu"))
                        m = qobject_cast<QMenu*>(t);
                if (m) {
                    for (QAction* a : m->actions())
                        vistos << a->text();
                    m->close();
                }
            });
        };
        mira();
        v.tecla(Qt::Key_B, Qt::ControlModifier);
        QTRY_COMPARE(vistos, (QStringList{QStringLiteral("Filtrar"), QStringLiteral("Quitar Filtro"),
                                          QStringLiteral("Exportar")}));

        vistos.clear();
        v.tecla(Qt::Key_F2);
        QCOMPARE(v.w->modo(), Modo::Alta);
        mira();
        v.tecla(Qt::Key_B, Qt::ControlModifier);
        QTest::qWait(200);
        QCOMPARE(vistos, QStringList());
    }

    // Closing by Ctrl+W while editing, answered Yes in a real question box:
    // the window and its frame go, none left empty in the work area.
    void ctrlWConPregunta()
    {
        Ventana<PrompterCerrado> v(tresHojas);
        v.tecla(Qt::Key_F2);
        v.p.respuestas = {true};
        v.tecla(Qt::Key_W, Qt::ControlModifier);
        QTRY_COMPARE(v.p.mostrados, 1);
        QTRY_VERIFY(!v.mdi->ventanaUnica(QStringLiteral("frmVelmorias")));
        QTRY_COMPARE(v.mdi->findChild<QMdiArea*>()->subWindowList().size(), 0);
    }

    // The reaction runs for every change, typed or written by code; the move
    // to the next box only for the clerk's own input.
    void reaccionYAvance()
    {
        Ventana<ui::ScriptedPrompter> v;
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        // Code filling a full box with the focus: descriptions follow, no move.
        v.w->txtDatos(2)->setFocus();
        QTest::keyClicks(v.w->txtDatos(59), QStringLiteral("A"));  // bTecleo set
        v.w->txtDatos(2)->setFocus();
        QCoreApplication::processEvents();
        v.w->txtDatos(2)->setText(QStringLiteral("09"));
        QCoreApplication::processEvents();
        QCOMPARE(v.etiqueta(23), QStringLiteral("CIUDAD DE MEXICO"));
        QCOMPARE(v.foco(), v.w->txtDatos(2));
        // A pick written through the registry reaches the box and its label.
        v.w->txtDatos(22)->setFocus();
        QVERIFY(lookups::Destinos::global().escribe({lookups::kFrmVelmorias, 22}, QStringLiteral("R509")));
        QCoreApplication::processEvents();
        QCOMPARE(v.etiqueta(119), QStringLiteral("CAUSA DE PRUEBA"));
        QCOMPARE(v.foco(), v.w->txtDatos(22));
        // Cascades: kind of attendance 3 closes and empties 14 and 29.
        v.w->txtDatos(3)->setText(QStringLiteral("1"));
        QVERIFY(v.w->txtDatos(14)->isEnabled());
        v.w->txtDatos(14)->setText(QStringLiteral("1"));
        v.w->txtDatos(3)->setText(QStringLiteral("3"));
        QVERIFY(!v.w->txtDatos(14)->isEnabled());
        QCOMPARE(v.txt(14), QString());
        // Age unit 9: the age is closed and reads 999.
        v.w->txtDatos(10)->setText(QStringLiteral("9"));
        QVERIFY(!v.w->txtDatos(8)->isEnabled());
        QCOMPARE(v.txt(8), QStringLiteral("999"));
        // Typed: the fourth character of a condition moves on, after the key.
        v.w->txtDatos(31)->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClicks(v.w->txtDatos(31), QStringLiteral("J069"));
        QCOMPARE(v.foco(), v.w->txtDatos(31));
        QCoreApplication::processEvents();
        QCOMPARE(v.foco(), v.w->txtDatos(17));
        QCOMPARE(v.etiqueta(14), QStringLiteral("RINOFARINGITIS AGUDA"));
    }

    // After "Agregar", refused by a rule of the list or not, the list is shown
    // again: its entry box holds the first row, selected, with the focus.
    void agregarMuestraLaPrimeraFila_data()
    {
        QTest::addColumn<int>("lista");
        QTest::addColumn<QStringList>("agregados");
        QTest::addColumn<QString>("tecleado");  // empty: the box emptied
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("enCaja");
        QTest::addRow("repeated medicine")
            << int(Lista::Medicamentos) << QStringList{"01234", "05678"} << "05678"
            << "No puede capturar dos veces el mismo medicamento, verifique por favor...." << "01234";
        QTest::addRow("responsible physician as consultant")
            << int(Lista::Medicos) << QStringList{"7654321"} << "1234567"
            << "No puede capturar al Médico Responsable como de Interconsulta, verifique por favor...." << kInterconsulta;
        QTest::addRow("blank box") << int(Lista::Medicamentos) << QStringList{"01234"} << "" << "" << "01234";
    }
    void agregarMuestraLaPrimeraFila()
    {
        QFETCH(int, lista);
        QFETCH(QStringList, agregados);
        QFETCH(QString, tecleado);
        QFETCH(QString, mensaje);
        QFETCH(QString, enCaja);
        Ventana<ui::ScriptedPrompter> v;
        v.fx.db().exec(QStringLiteral(
            "INSERT OR REPLACE INTO CatMedicamento (IdMedicamento, DESCRIP) VALUES ('05678', 'IBUPROFENO')"));
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        v.escribe(kNovek);
        v.escribe(QStringLiteral("1234567"));  // the responsible physician
        capture::ListaHija* l = v.w->lista(Lista(lista));
        l->entrada()->setFocus();
        QCoreApplication::processEvents();
        for (const QString& a : agregados)
            v.agrega(Lista(lista), a);
        v.p.limpia();
        if (tecleado.isEmpty())
            l->entrada()->clear();
        v.agrega(Lista(lista), tecleado);
        QCOMPARE(v.p.textos().join('|'), mensaje);
        QCOMPARE(l->filas(), agregados.size());
        QCOMPARE(l->entrada()->text(), enCaja);
        QCOMPARE(l->entrada()->selectedText(), enCaja);
        QCOMPARE(v.foco(), static_cast<QWidget*>(l->entrada()));
    }

    // The list buttons: a repeated code refused, Modificar on the current
    // row, Borrar of the current row only, Space on a focused button.
    void botonesDeLista()
    {
        Ventana<ui::ScriptedPrompter> v;
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        v.escribe(kNovek);
        v.w->txtDatos(18)->setFocus();
        QCoreApplication::processEvents();
        v.agrega(Lista::Medicamentos, QStringLiteral("01234"));
        v.agrega(Lista::Medicamentos, QStringLiteral("01234"));
        QCOMPARE(v.p.textos().value(0),
                 QStringLiteral("No puede capturar dos veces el mismo medicamento, verifique por favor...."));
        QCOMPARE(v.w->lista(Lista::Medicamentos)->filas(), 1);

        v.w->lista(Lista::Afecciones)->entrada()->setFocus();
        QCoreApplication::processEvents();
        v.agrega(Lista::Afecciones, QStringLiteral("J069"));
        v.agrega(Lista::Afecciones, QStringLiteral("R509"));
        v.agrega(Lista::Afecciones, QStringLiteral("A090"));
        capture::ListaHija* afec = v.w->lista(Lista::Afecciones);
        QCOMPARE(afec->filas(), 3);
        // The second row changed to a code of its own.
        afec->grid()->setCurrentIndex(afec->grid()->model()->index(1, 1));
        QCOMPARE(v.txt(22), QStringLiteral("R509"));
        QCOMPARE(v.foco(), afec->entrada());
        afec->entrada()->selectAll();
        test::teclea(afec->entrada(), QStringLiteral("Z301"));
        QCoreApplication::processEvents();   // moved on to Agregar, checked
        QCOMPARE(v.foco(), afec->agrega());
        afec->modifica()->setFocus();
        QTest::keyClick(afec->modifica(), Qt::Key_Space);
        QCoreApplication::processEvents();
        QCOMPARE(v.p.textos().join('|'), v.p.textos().value(0));
        db::Database& db = v.fx.db();
        QCOMPARE(columna(db, "SELECT AFECCION FROM temp.TMPGRIDAFEC ORDER BY NUMAFEC"),
                 (QStringList{"J069", "Z301", "A090"}));
        // Borrar removes the current row only.
        afec->grid()->setCurrentIndex(afec->grid()->model()->index(0, 1));
        afec->borra()->setFocus();
        QTest::keyClick(afec->borra(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(columna(db, "SELECT AFECCION FROM temp.TMPGRIDAFEC ORDER BY NUMAFEC"),
                 (QStringList{"Z301", "A090"}));
    }

    // A condition the catalogue lacks: beep, then the picker for that box;
    // the code picked replaces the text and its description follows.
    void causaRechazadaAbreElSelector()
    {
        Ventana<ui::ScriptedPrompter> v;
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        auto* principal = v.w->txtDatos(31);
        principal->setFocus();
        QCoreApplication::processEvents();
        int abiertos = 0;
        QString destino;
        std::function<void()> acepta = [&] {
            auto* d = qobject_cast<catalogs::FrmListadet*>(QApplication::activeModalWidget());
            if (!d) {
                QTimer::singleShot(20, acepta);
                return;
            }
            ++abiertos;
            destino = QString::number(d->iModoListaDet());
            d->AsignaDatos();
        };
        QTimer::singleShot(20, acepta);
        QTest::keyClicks(principal, QStringLiteral("X99"));
        QTest::keyClick(principal, Qt::Key_Tab);
        QTRY_COMPARE(abiertos, 1);
        QCOMPARE(destino, QStringLiteral("120"));
        QCOMPARE(v.p.textos().size(), 1);   // the refusal, once
        QVERIFY(v.txt(31) != QStringLiteral("X99"));
        QCOMPARE(v.txt(31).size(), 4);
        QCOMPARE(v.etiqueta(14), v.fx.db().scalar(QStringLiteral("SELECT NOMBRE FROM CATCIE10 WHERE CAUSA = ?"),
                                                  {v.txt(31)}).toString().toUpper());
        QVERIFY(v.etiqueta(14) != QStringLiteral("CVE INEXISTENTE"));
        QCOMPARE(v.w->focusWidget(), principal);
    }

    // Double-click: each box's list by its caller code; the pick reaches
    // the box it was asked from, its description follows.
    void listaPorDobleClic_data()
    {
        QTest::addColumn<int>("caja");
        QTest::addColumn<int>("codigo");
        QTest::addRow("sex") << 62 << 701;
        QTest::addRow("state") << 2 << 707;
        QTest::addRow("medicine") << 18 << 708;
        QTest::addRow("responsible physician") << 0 << 713;
        QTest::addRow("consultant") << 65 << 709;
    }
    void listaPorDobleClic()
    {
        QFETCH(int, caja);
        QFETCH(int, codigo);
        Ventana<ui::ScriptedPrompter> v;
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        v.escribe(kNovek);
        int visto = 0;
        std::function<void()> acepta = [&] {
            auto* d = qobject_cast<lookups::DialogoSeleccion*>(QApplication::activeModalWidget());
            if (!d) {
                QTimer::singleShot(20, acepta);
                return;
            }
            visto = d->codigo();
            d->AsignaDatos();
        };
        QTimer::singleShot(20, acepta);
        auto* c = v.w->txtDatos(caja);
        c->setFocus();
        QTest::mouseDClick(c, Qt::LeftButton);
        QTRY_COMPARE(visto, codigo);
        QVERIFY(!v.txt(caja).trimmed().isEmpty());
        QCOMPARE(v.p.textos(), QStringList());
    }

    // The physicians' lists need a unit the catalogue has.
    void medicosSinUnidad()
    {
        Ventana<ui::ScriptedPrompter> v;
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        v.w->txtDatos(5)->setText(QString());
        QTest::mouseDClick(v.w->txtDatos(0), Qt::LeftButton);
        QCOMPARE(v.p.textos(), QStringList{QStringLiteral(
                                   "No se pueden mostrar los M\u00e9dicos porque la NOVEK de la Unidad no es valida, "
                                   "verifique por favor........")});
        QCOMPARE(v.p.beeps(), 1);
    }

    // Leaving the age unit checks the age against it; the focus moves on
    // whatever the check finds.
    void unidadDeEdad()
    {
        Ventana<ui::ScriptedPrompter> v;
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        v.w->txtDatos(8)->setFocus();
        v.escribe(QStringLiteral("30"));
        v.escribe(QStringLiteral("1"));  // 30 hours
        QVERIFY(!v.p.textos().isEmpty());
        QCOMPARE(v.w->focusWidget(), v.w->txtDatos(8));
    }

    // A click into another box is a real leave: the box is checked and
    // tidied; focus moved by code is not.
    void clicEsSalida()
    {
        Ventana<ui::ScriptedPrompter> v;
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        auto* folio = v.w->txtDatos(6);
        folio->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClicks(folio, QStringLiteral("7"));
        v.w->txtDatos(59)->setFocus();   // code: no check
        QCOMPARE(v.txt(6), QStringLiteral("7"));
        folio->setFocus();
        QTest::mouseClick(v.w->txtDatos(59), Qt::LeftButton);
        QCOMPARE(v.txt(6), QStringLiteral("00000007"));
        QCOMPARE(v.foco(), v.w->txtDatos(59));
    }

    // A refused CURP is corrected with Delete, alone and on the selection,
    // whatever character the keyboard sends with it; Backspace still beeps.
    void curpCorregidaConSuprimir_data()
    {
        QTest::addColumn<QString>("conTecla");
        QTest::addRow("X") << QStringLiteral("\x7f");
        QTest::addRow("bare") << QString();
    }
    void curpCorregidaConSuprimir()
    {
        QFETCH(QString, conTecla);
        Ventana<ui::ScriptedPrompter> v;
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        auto* curp = v.w->txtDatos(15);
        curp->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClicks(curp, QStringLiteral("PELJ8001"));
        QTest::keyClick(curp, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(v.p.textos().size(), 1);
        QVERIFY(v.p.textos().first().startsWith(QStringLiteral("La CURP no es correcta")));
        QTRY_COMPARE(v.foco(), static_cast<QWidget*>(curp));
        QTest::qWait(10);   // the select-all on focus has run

        const int beeps = v.p.beeps();
        QTest::keyClick(curp, Qt::Key_Backspace);
        QCOMPARE(v.txt(15), QStringLiteral("PELJ8001"));
        QCOMPARE(v.p.beeps(), beeps + 1);
        curp->setCursorPosition(4);
        QTest::sendKeyEvent(QTest::Click, curp, Qt::Key_Delete, conTecla, Qt::NoModifier);
        QCOMPARE(v.txt(15), QStringLiteral("PELJ001"));
        curp->selectAll();
        QTest::sendKeyEvent(QTest::Click, curp, Qt::Key_Delete, conTecla, Qt::NoModifier);
        QCOMPARE(v.txt(15), QString());
        QCOMPARE(v.p.beeps(), beeps + 1);

        // Empty, it is left without a word.
        QTest::keyClick(curp, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(v.p.textos().size(), 1);
        QCOMPARE(v.foco(), v.w->txtDatos(8));
    }

    // A click anywhere in a date box that gets the focus selects it whole,
    // so the date is typed from its first digit.
    void fechaPorClic()
    {
        Ventana<ui::ScriptedPrompter> v;
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        v.w->txtDatos(6)->setFocus();
        auto* ingreso = v.w->mskDatos(0);
        QCOMPARE(ingreso->texto(), QStringLiteral("__/__/____"));
        QTest::mouseClick(ingreso, Qt::LeftButton, {}, QPoint(ingreso->width() * 3 / 4, ingreso->height() / 2));
        QCoreApplication::processEvents();
        QCOMPARE(v.foco(), static_cast<QWidget*>(ingreso));
        test::teclea(ingreso, QStringLiteral("10032004"));
        QCOMPARE(ingreso->texto(), QStringLiteral("10/03/2004"));
    }

    // Mid-sheet with the under-five questions open, painted, and kept for a
    // look when pictures are asked for.
    void vistaMenorDeCinco()
    {
        Ventana<ui::ScriptedPrompter> v;
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        v.escribe(kNovek);
        v.escribe(QStringLiteral("1234567"));
        v.w->txtDatos(8)->setFocus();
        v.escribe(QStringLiteral("2"));
        v.escribe(QStringLiteral("3"));
        v.w->txtDatos(31)->setFocus();
        v.escribe(QStringLiteral("J069"));
        QVERIFY(v.w->txtDatos(20)->isEnabled());
        QCOMPARE(v.etiqueta(14), QStringLiteral("RINOFARINGITIS AGUDA"));
        test::guardaCaptura(v.mdi.get(), QStringLiteral("velmorias_hoja"));
    }

    // A message box takes the focus and gives it back: no second check.
    void mensajeNoRepiteLaSalida()
    {
        Ventana<PrompterCerrado> v;
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        auto* medicamento = v.w->txtDatos(18);
        medicamento->setFocus();
        QCoreApplication::processEvents();
        test::teclea(medicamento, QStringLiteral("99999"));
        QTest::keyClick(medicamento, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(v.p.mostrados, 1);
        QCOMPARE(v.p.textos.value(0), QStringLiteral("El Medicamento no es correcto, verifique por favor....."));
        // The window comes back to the front with the focus in the box.
        QApplication::setActiveWindow(v.mdi.get());
        QTRY_COMPARE(v.foco(), static_cast<QWidget*>(medicamento));
        QTest::qWait(100);
        QCOMPARE(v.p.mostrados, 1);
        // Left again: checked again.
        QTest::keyClick(medicamento, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
        QTest::qWait(100);
        QCOMPARE(v.p.mostrados, 2);
        QApplication::setActiveWindow(v.mdi.get());
        QTRY_COMPARE(v.foco(), static_cast<QWidget*>(medicamento));
    }

    // A mouse click on "Agregar" after a refused code adds nothing.
    void clicEnAgregarTrasRechazo()
    {
        Ventana<PrompterCerrado> v;
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_F2);
        auto* medicamento = v.w->txtDatos(18);
        medicamento->setFocus();
        QCoreApplication::processEvents();
        test::teclea(medicamento, QStringLiteral("99999"));
        QTest::mouseClick(v.w->lista(Lista::Medicamentos)->agrega(), Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
        QTest::qWait(100);
        QCOMPARE(v.p.mostrados, 1);
        QCOMPARE(v.w->lista(Lista::Medicamentos)->filas(), 0);
        QCOMPARE(test::cuenta(v.fx.db(), QStringLiteral("temp.TMPGRIDMEDIC")), 0);
    }
};

QTEST_MAIN(TstFrmVelmoriasTeclado)
#include "tst_frm_velmorias_teclado.moc"
