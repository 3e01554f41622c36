// The capture window under a real X server and window manager, keys sent
// through the X server as a clerk types them, its message boxes and pick
// lists real modal windows answered by keys too: after a box's leave check
// has spoken, the keyboard is where the check says, or on the box left when
// it was refused and on the next stop when it was accepted, and the next key
// typed lands there.
#include "fixture.h"
#include "support_catalogos.h"
#include "teclas_x.h"

#include "capture/frm_velmorias.h"
#include "capture/lista_hija.h"
#include "db/database.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/prompter.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <deque>

using namespace vel;
using capture::FrmVelmorias;
using capture::Lista;
using capture::Modo;

namespace {

using test::xdotool;

// What a modal window that opens is answered with: the window is known by a
// piece of its text (a message box) or by its class (a pick list), and gets
// the keys once it has the keyboard.
struct Respuesta {
    QString ventana;
    QList<QStringList> teclas;
};

// Answers the modal windows in the order they come up, each once it is the
// active, shown window, by keys through the X server.
class Contestador : public QObject {
public:
    explicit Contestador(std::deque<Respuesta> respuestas) : pendientes_(std::move(respuestas))
    {
        connect(&reloj_, &QTimer::timeout, this, &Contestador::mira);
        reloj_.start(20);
    }
    bool hecho() const { return pendientes_.empty(); }
    QStringList vistas;
    QStringList fallos;

private:
    static QString nombre(QWidget* m)
    {
        if (auto* box = qobject_cast<QMessageBox*>(m))
            return box->text();
        return QString::fromLatin1(m->metaObject()->className());
    }
    void mira()
    {
        QWidget* m = QApplication::activeModalWidget();
        if (pendientes_.empty() || !m || m == contestada_ || !m->isVisible() || !m->isActiveWindow()
            || !m->windowHandle() || !m->windowHandle()->isExposed())
            return;
        const Respuesta r = pendientes_.front();
        vistas << nombre(m);
        if (!nombre(m).contains(r.ventana)) {
            fallos << QStringLiteral("se esperaba \"%1\", se vio \"%2\"").arg(r.ventana, nombre(m));
            pendientes_.clear();
            return;
        }
        pendientes_.pop_front();
        contestada_ = m;
        for (const QStringList& t : r.teclas)
            if (!xdotool(t))
                fallos << QStringLiteral("xdotool %1 falló").arg(t.join(QLatin1Char(' ')));
    }

    std::deque<Respuesta> pendientes_;
    QPointer<QWidget> contestada_;
    QTimer reloj_;
};

const QString kCurp = QStringLiteral("La CURP no es correcta");
const QString kEstancia = QStringLiteral("El tiempo de estancia es mayor de 8 Horas");
const QString kAfiliacion = QStringLiteral("El número de afiliación al KALVITRA");
const QString kLista = QStringLiteral("vel::lookups::DialogoSeleccion");
const QString kListadet = QStringLiteral("vel::catalogs::FrmListadet");
const QStringList kAceptar = {QStringLiteral("key"), QStringLiteral("Return")};
const QStringList kSi = {QStringLiteral("key"), QStringLiteral("alt+s")};
const QStringList kNo = {QStringLiteral("key"), QStringLiteral("alt+n")};
const QStringList kEscape = {QStringLiteral("key"), QStringLiteral("Escape")};

QStringList escribe(const QString& texto)
{
    return {QStringLiteral("type"), texto};
}

// The control holding the keyboard, by name; empty while none holds it.
QString nombreDelFoco()
{
    const QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QString();
}

QString nombreDe(const QObject* o)
{
    return o ? o->objectName() : QStringLiteral("(ninguno)");
}

// Where the keyboard went from its making until a key of `tecla` came: every
// control that took it meanwhile, and the first control that key reached.
class Vigia : public QObject {
public:
    explicit Vigia(int tecla) : tecla_(tecla)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
            if (llegada.isEmpty())
                focos << nombreDe(ahora);
        });
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The window system's window hands the key on to the control.
        if (llegada.isEmpty() && e->type() == QEvent::KeyPress && o->isWidgetType() &&
            static_cast<QKeyEvent*>(e)->key() == tecla_)
            llegada = nombreDe(o);
        return false;
    }
    QStringList focos;
    QString llegada;

private:
    int tecla_;
};

// One leave check: the sheet prepared, the box given the keyboard, the text
// typed and the box left by a key (or by filling it); the windows that come
// up and their answers; where the keyboard must be afterwards, and what a
// key typed there then leaves in that box.
struct Caso {
    const char* nombre;
    std::function<void(FrmVelmorias*)> prepara;
    QString caja;
    QString texto;
    // "Tab", "Return", "doble clic" (the box's own list), or empty when
    // filling the box moves on.
    QString salida;
    std::deque<Respuesta> respuestas;
    QString destino;
    QString tecla;    // typed at the destination; empty for none
    int aceptada = -1;  // an entry box whose leave check must have accepted its code
};

void pon(FrmVelmorias* w, int caja, const QString& texto)
{
    w->txtDatos(caja)->setText(texto);
}

// A stay of 36 hours once the discharge minute is typed: admission
// 10/06/2004 08:00, discharge 11/06/2004 20:00.
void estanciaLarga(FrmVelmorias* w)
{
    w->mskDatos(0)->setText(QStringLiteral("10/06/2004"));
    pon(w, 24, QStringLiteral("08"));
    pon(w, 25, QStringLiteral("00"));
    w->mskDatos(2)->setText(QStringLiteral("11/06/2004"));
    pon(w, 26, QStringLiteral("20"));
}

// A man of 30 years, so that a condition's own rules apply.
void pacienteAdulto(FrmVelmorias* w)
{
    pon(w, 62, QStringLiteral("1"));
    pon(w, 10, QStringLiteral("3"));
    pon(w, 8, QStringLiteral("30"));
}

const std::vector<Caso>& casos()
{
    static const std::vector<Caso> c = {
        {"curp by Tab", {}, "txtDatos_15", "ABC123", "Tab", {{kCurp, {kAceptar}}}, "txtDatos_15", "P"},
        {"curp by Enter", {}, "txtDatos_15", "ABC123", "Return", {{kCurp, {kAceptar}}}, "txtDatos_15", "P"},
        {"long stay, Yes", estanciaLarga, "txtDatos_27", "00", "", {{kEstancia, {kSi}}}, "txtDatos_59", "P"},
        {"long stay, No", estanciaLarga, "txtDatos_27", "00", "", {{kEstancia, {kNo}}}, "txtDatos_26", "1"},
        {"responsible physician without unit", {}, "txtDatos_0", "123", "Tab",
         {{QStringLiteral("No se puede validar la cédula"), {kAceptar}}}, "txtDatos_0", "1"},
        {"admission date that is no date", {}, "mskDatos_0", "29022003", "Tab",
         {{QStringLiteral("Fecha invalida"), {kAceptar}}, {QStringLiteral("La Fecha no es valida"), {kAceptar}}},
         "mskDatos_0", ""},
        {"discharge outside the year", {}, "mskDatos_2", "01012003", "Tab",
         {{QStringLiteral("La Fecha de Alta debe ser del año estadistico en curso"), {kAceptar}}}, "mskDatos_2", ""},
        {"medicine", {}, "txtDatos_18", "99999", "Tab",
         {{QStringLiteral("El Medicamento no es correcto"), {kAceptar}}}, "txtDatos_18", "1"},
        {"consultant without unit", {}, "txtDatos_65", "123", "Tab",
         {{QStringLiteral("No se puede validar la cédula"), {kAceptar}}}, "txtDatos_65", "1"},
        {"certificate",
         [](FrmVelmorias* w) {
             pon(w, 23, QStringLiteral("5"));
             pon(w, 1, QStringLiteral("2"));
         },
         "txtDatos_12", "123", "Tab", {{QStringLiteral("Folio de defunción incorrecto"), {kAceptar}}}, "txtDatos_12",
         "1"},
        {"certificate left empty",
         [](FrmVelmorias* w) {
             pon(w, 23, QStringLiteral("5"));
             pon(w, 1, QStringLiteral("2"));
         },
         "txtDatos_12", "", "Tab", {{QStringLiteral("No ha capturado el certificado"), {kAceptar}}}, "txtDatos_12",
         "1"},
        {"affiliation number, Yes", [](FrmVelmorias* w) { pon(w, 11, QStringLiteral("8")); }, "txtDatos_28",
         "12345", "Tab", {{kAfiliacion, {kSi}}}, "txtDatos_28", "1"},
        {"affiliation number, No", [](FrmVelmorias* w) { pon(w, 11, QStringLiteral("8")); }, "txtDatos_28",
         "12345", "Tab", {{kAfiliacion, {kNo}}}, "txtDatos_28", "1"},
        {"check digits, Yes", [](FrmVelmorias* w) { pon(w, 11, QStringLiteral("8")); }, "txtDatos_13", "1", "Tab",
         {{kAfiliacion, {kSi}}}, "txtDatos_28", "1"},
        {"check digits, No", [](FrmVelmorias* w) { pon(w, 11, QStringLiteral("8")); }, "txtDatos_13", "1", "Tab",
         {{kAfiliacion, {kNo}}}, "txtDatos_3", "1"},
        {"age", [](FrmVelmorias* w) { pon(w, 10, QStringLiteral("0")); }, "txtDatos_8", "30", "Tab",
         {{QStringLiteral("Edad incorrecta para clave de edad en HORAS"), {kAceptar}}}, "txtDatos_8", "1"},
        {"age unit", [](FrmVelmorias* w) { pon(w, 8, QStringLiteral("30")); }, "txtDatos_10", "0", "",
         {{QStringLiteral("Edad incorrecta para clave de edad en HORAS"), {kAceptar}}}, "txtDatos_8", "1"},
        {"discharge before admission",
         [](FrmVelmorias* w) { w->mskDatos(0)->setText(QStringLiteral("10/06/2004")); }, "mskDatos_2", "09062004",
         "Tab", {{QStringLiteral("La Fecha de Ingreso no puede ser mayor a la Fecha de Alta"), {kAceptar}}},
         "mskDatos_0", ""},
        {"procedure picked from its list", {}, "txtDatos_17", "87", "Tab",
         {{QStringLiteral("El Procedimiento debe ser de 4 dígitos"), {kAceptar}},
          {kLista, {escribe(QStringLiteral("8904")), kAceptar}}},
         "cmdAgregaPromed", "", 17},
        {"procedure list cancelled", {}, "txtDatos_17", "87", "Tab",
         {{QStringLiteral("El Procedimiento debe ser de 4 dígitos"), {kAceptar}}, {kLista, {kEscape}}},
         "txtDatos_17", "8"},
        {"condition picked", {}, "txtDatos_22", "J1", "Tab",
         {{QStringLiteral("La Causa debe ser de 4 dígitos"), {kAceptar}},
          {kListadet, {escribe(QStringLiteral("J069")), kAceptar}}},
         "txtDatos_22", "A"},
        {"eradicated condition, Yes", pacienteAdulto, "txtDatos_22", "A809", "",
         {{QStringLiteral("Se trata de una Causa erradicada"), {kSi}}}, "cmdAgregaAfec", "", 22},
        {"eradicated condition, No", pacienteAdulto, "txtDatos_22", "A809", "",
         {{QStringLiteral("Se trata de una Causa erradicada"), {kNo}},
          {kListadet, {escribe(QStringLiteral("J069")), kAceptar}}},
         "txtDatos_22", "A"},
        // A pick that fills the box moves on as typing would, its leave check
        // run on the way.
        {"state picked by double click", {}, "txtDatos_2", "1", "doble clic",
         {{kLista, {escribe(QStringLiteral("09")), kAceptar}}}, "txtDatos_4", "1"},
        {"condition picked by double click", {}, "txtDatos_22", "J", "doble clic",
         {{kListadet, {escribe(QStringLiteral("J069")), kAceptar}}}, "cmdAgregaAfec", "", 22},
        {"procedure picked by double click", {}, "txtDatos_17", "8", "doble clic",
         {{kLista, {escribe(QStringLiteral("8904")), kAceptar}}}, "cmdAgregaPromed", "", 17},
        {"principal condition picked", {}, "txtDatos_31", "J1", "Tab",
         {{QStringLiteral("La Causa debe ser de 4 dígitos"), {kAceptar}},
          {kListadet, {escribe(QStringLiteral("J069")), kAceptar}}},
         "txtDatos_31", "A"},
    };
    return c;
}

} // namespace

class TstFocoTrasAvisos : public QObject {
    Q_OBJECT

    // The program's own message boxes.
    ui::MessageBoxPrompter prompter_;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (tests/support/bajo_x)");
        QVERIFY2(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0, "xdotool is missing");
    }

    void focoTrasLaRevision_data()
    {
        QTest::addColumn<int>("caso");
        for (size_t i = 0; i < casos().size(); ++i)
            QTest::addRow("%s", casos()[i].nombre) << static_cast<int>(i);
    }
    void focoTrasLaRevision()
    {
        QFETCH(int, caso);
        const Caso& c = casos().at(static_cast<size_t>(caso));

        test::Fixture fx;
        test::ponCatalogosHoja(fx.db());
        test::ponProcedimiento(fx.db(), {QStringLiteral("8904")});
        test::ponCausa(fx.db(), {.causa = QStringLiteral("A809"), .errad = QStringLiteral("T")});
        shell::MdiPrincipal mdi(fx.estado(), prompter_);
        shell::enlazaSubsistemas(mdi);
        mdi.resize(1280, 740);
        mdi.show();
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
        mdi.entrada(QStringLiteral("mnuCapt_3"))->trigger();
        auto* w = qobject_cast<FrmVelmorias*>(mdi.ventanaUnica(QStringLiteral("frmVelmorias")));
        QVERIFY(w);
        w->reglas().setReloj([] { return test::kHoyHoja; });
        QTRY_VERIFY(w->isAncestorOf(QApplication::focusWidget()));

        // "Altas" by its key, from the toolbar where browsing leaves the keyboard.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F2")}));
        QTRY_COMPARE(w->modo(), Modo::Alta);
        QTRY_COMPARE(QApplication::focusWidget(), w->txtDatos(5));
        if (c.prepara)
            c.prepara(w);
        auto* caja = w->findChild<QLineEdit*>(c.caja);
        QVERIFY(caja);
        caja->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), caja);

        Contestador contestador(c.respuestas);
        if (!c.texto.isEmpty())
            QVERIFY(xdotool(escribe(c.texto)));
        if (c.salida == QLatin1String("doble clic")) {
            const QPoint p = caja->mapToGlobal(caja->rect().center());
            QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                             QStringLiteral("1")}));
        } else if (!c.salida.isEmpty()) {
            QVERIFY(xdotool({QStringLiteral("key"), c.salida}));
        }
        QTRY_VERIFY2(contestador.hecho(), qPrintable(contestador.vistas.join(QStringLiteral(" / "))));
        QVERIFY2(contestador.fallos.isEmpty(), qPrintable(contestador.fallos.join(QStringLiteral("; "))));

        // The window has the keyboard back, where the check put it.
        QTRY_VERIFY(mdi.isActiveWindow() && QApplication::activeModalWidget() == nullptr
                    && w->isAncestorOf(QApplication::focusWidget()));
        auto* destino = w->findChild<QWidget*>(c.destino);
        QVERIFY(destino);
        // Qt may give the window its keyboard back over more than one turn
        // of the event loop before it settles where the check put it.
        QTRY_COMPARE(nombreDelFoco(), c.destino);
        if (c.aceptada >= 0)
            QCOMPARE(w->salidas().juicio(w->hojaActual(false), c.aceptada), std::optional<bool>(true));
        // And it stays there, whatever Qt and the window still had queued,
        // until the next key the clerk types lands there: the case's key in a
        // box; on a button or a date box Shift, which does nothing there. The key
        // comes through the X server after whatever the window manager still
        // had to say.
        Vigia vigia(c.tecla.isEmpty() ? int(Qt::Key_Shift) : int(c.tecla.at(0).toUpper().unicode()));
        QTest::qWait(300);
        QVERIFY(xdotool(c.tecla.isEmpty() ? QStringList{QStringLiteral("key"), QStringLiteral("shift")}
                                          : escribe(c.tecla)));
        QTRY_VERIFY2(!vigia.llegada.isEmpty(), "the key never reached the window");
        QVERIFY2(vigia.focos.isEmpty(), qPrintable(vigia.focos.join(QStringLiteral(", "))));
        QCOMPARE(vigia.llegada, c.destino);
        if (c.tecla.isEmpty()) {
            QCOMPARE(nombreDelFoco(), c.destino);
        } else {
            auto* linea = qobject_cast<QLineEdit*>(destino);
            QVERIFY(linea);
            QTRY_COMPARE(linea->text(), c.tecla);
        }
    }
};

QTEST_MAIN(TstFocoTrasAvisos)
#include "tst_foco_tras_avisos.moc"
