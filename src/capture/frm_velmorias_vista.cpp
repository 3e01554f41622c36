// The capture window's controls: frames, boxes, labels, lists and toolbar,
// laid out and chained in the design tab order.
#include "capture/cajas.h"
#include "capture/frm_velmorias.h"
#include "capture/lista_hija.h"
#include "ui/barra.h"
#include "ui/etiqueta.h"
#include "ui/ganchos.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vel::capture {

namespace {

// Light yellow background for the description labels that are not orange; the orange below marks
// read-only boxes and the orange header labels.
const QColor kAmarillo(255, 255, 192);
const QColor kNaranja(255, 192, 128);

// Sets both Base (the fill of an entry box) and Window (the fill of a label) in all three colour
// groups, so the colour holds when the window is inactive and while the frames are disabled for
// browsing. The text is forced to black in every group. setAutoFillBackground is what makes a
// QLabel paint its Window colour at all.
void colorFondo(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(grupo, QPalette::Base, color);
        pal.setColor(grupo, QPalette::Window, color);
        pal.setColor(grupo, QPalette::Text, Qt::black);
        pal.setColor(grupo, QPalette::WindowText, Qt::black);
    }
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// A caption aligned right, so it sits flush against the box that follows it in its row.
QLabel* titulo(const QString& texto, QWidget* padre)
{
    auto* l = new QLabel(texto, padre);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Creates text box txtDatos(indice) from its definition: the maximum length, a width fitted to
// that length, and the orange read-only style. Every text change is reported as cajaCambiada, and
// the box is stored in txt_ under its index, so indice must fit that array.
CajaCaptura* FrmVelmorias::creaCaja(int indice, QWidget* padre)
{
    auto* c = new CajaCaptura(indice, anfitrion_, padre);
    const DefCaja* d = defCaja(Caja::txt(indice));
    const int max = d ? d->max : 0;
    if (max > 0)
        c->setMaxLength(max);
    // Wide enough for a full box of its widest likely character.
    const QChar muestra = conjuntoCaja(indice).startsWith(QLatin1String("0123456789")) &&
                                  conjuntoCaja(indice).size() <= 10
                              ? QLatin1Char('0')
                              : QLatin1Char('N');
    // The sample is capped at 18 characters and floored at 1, plus 14 for the frame. For example,
    // a digits-only box of length 5 is sized to "00000" + 14, and a 40-character letter box to 18
    // 'N's + 14, never less than 30 pixels.
    const int ancho = c->fontMetrics().horizontalAdvance(QString(std::max(1, std::min(max, 18)), muestra)) + 14;
    // A box without a defined maximum keeps no fixed width, and the layout sizes it.
    if (max > 0)
        c->setFixedWidth(std::max(ancho, 30));
    // Orange boxes cannot be typed into, but the window can still write to them.
    if (d && d->naranja) {
        colorFondo(c, kNaranja);
        c->setReadOnly(true);
    }
    // textChanged also fires when the code itself sets the text, unlike textEdited, so every write
    // reaches the change reaction. txtDatos_Change skips those made while escribiendo_ is set.
    connect(c, &QLineEdit::textChanged, this, [this, indice] { Q_EMIT cajaCambiada(Caja::txt(indice)); });
    txt_[static_cast<size_t>(indice)] = c;
    return c;
}

QLabel* FrmVelmorias::creaEtiqueta(int indice, bool naranja, QWidget* padre)
{
    // Its width never follows the description it shows, so the boxes and
    // lists stay where they are from one sheet to the next.
    auto* l = new ui::EtiquetaRecortada(padre);
    // renglon in construyeDatos looks for this "lblDatos" prefix to decide which widget of a row
    // stretches.
    l->setObjectName(QStringLiteral("lblDatos_%1").arg(indice));
    l->setFrameShape(QFrame::Box);
    l->setFrameShadow(QFrame::Plain);
    l->setLineWidth(1);
    l->setLetras(naranja ? 24 : 28);
    colorFondo(l, naranja ? kNaranja : kAmarillo);
    lbl_.insert(indice, l);
    return l;
}

// Builds the header frame in two rows. The first holds the NOVEK box 5 and the responsible-doctor
// box 0, each with an orange label that shares the spare width. The second holds the folio, the
// admission date and discharge date with their hour:minute boxes (24:25 and 26:27), the stay hours
// and the statistical month, which stretches.
void FrmVelmorias::construyeCabecera(QGroupBox* marco)
{
    auto* v = new QVBoxLayout(marco);
    v->setContentsMargins(8, 6, 8, 6);
    v->setSpacing(4);

    auto* r0 = new QHBoxLayout;
    r0->addWidget(titulo(QStringLiteral("NOVEK :"), marco));
    r0->addWidget(creaCaja(5, marco));
    r0->addWidget(creaEtiqueta(52, true, marco), 1);
    r0->addSpacing(8);
    r0->addWidget(titulo(QStringLiteral("M\u00e9dico Responsable :"), marco));
    r0->addWidget(creaCaja(0, marco));
    r0->addWidget(creaEtiqueta(18, true, marco), 1);
    v->addLayout(r0);

    // Creates date box mskDatos(i), sized to the mask's sample, reported to the change reaction as
    // Caja::msk(i) and stored in msk_. Only indexes 0 and 2 are built, the same two that widgetDe
    // accepts.
    auto fecha = [&](int i) {
        auto* f = new FechaCaptura(i, anfitrion_, marco);
        f->setFixedWidth(f->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 14);
        connect(f, &QLineEdit::textChanged, this, [this, i] { Q_EMIT cajaCambiada(Caja::msk(i)); });
        msk_[static_cast<size_t>(i)] = f;
        return f;
    };
    auto* r1 = new QHBoxLayout;
    r1->addWidget(titulo(QStringLiteral(" Folio :"), marco));
    r1->addWidget(creaCaja(6, marco));
    r1->addSpacing(8);
    r1->addWidget(titulo(QStringLiteral("Fecha y hora de Ingreso:"), marco));
    r1->addWidget(fecha(0));
    r1->addWidget(creaCaja(24, marco));
    r1->addWidget(new QLabel(QStringLiteral(":"), marco));
    r1->addWidget(creaCaja(25, marco));
    r1->addSpacing(8);
    r1->addWidget(titulo(QStringLiteral("Fecha y hora de Alta:"), marco));
    r1->addWidget(fecha(2));
    r1->addWidget(creaCaja(26, marco));
    r1->addWidget(new QLabel(QStringLiteral(":"), marco));
    r1->addWidget(creaCaja(27, marco));
    r1->addSpacing(8);
    r1->addWidget(titulo(QStringLiteral("Horas Estancia"), marco));
    auto* horas = creaCaja(19, marco);
    // Replaces the width creaCaja gave this box with one for five digits.
    horas->setFixedWidth(horas->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 14);
    r1->addWidget(horas);
    r1->addSpacing(8);
    r1->addWidget(titulo(QStringLiteral("Mes Estad\u00edstico"), marco));
    auto* mes = creaCaja(35, marco);
    // Wide enough that the longest month caption, "NO ESPECIFICADO", shows in full.
    mes->setMinimumWidth(mes->fontMetrics().horizontalAdvance(QStringLiteral("NO ESPECIFICADO")) + 20);
    r1->addWidget(mes, 1);
    v->addLayout(r1);
}

// Builds the sheet frame: a left grid of captioned rows plus the under-5 frame, and a right 2×2
// grid of the four child lists. The left side keeps its natural width and the lists take the rest.
void FrmVelmorias::construyeDatos(QGroupBox* marco)
{
    auto* h = new QHBoxLayout(marco);
    h->setContentsMargins(8, 6, 8, 6);
    h->setSpacing(14);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    int fila = 0;
    // Adds one grid row: the caption in column 0 and the row's widgets in column 1. A description
    // label gets stretch 1. A row without one gets a trailing stretch so its boxes stay packed
    // left. For example, "Edad" stretches label 0 after boxes 8 and 10, and "Paterno" only pads
    // after box 59. The "-" label in Afiliación has no lblDatos name, so it never stretches.
    auto renglon = [&](const QString& texto, std::initializer_list<QWidget*> ws) {
        g->addWidget(titulo(texto, marco), fila, 0);
        auto* r = new QHBoxLayout;
        r->setSpacing(4);
        bool estira = false;
        for (QWidget* w : ws) {
            const bool etiqueta = qobject_cast<QLabel*>(w) && w->objectName().startsWith(QLatin1String("lblDatos"));
            r->addWidget(w, etiqueta ? 1 : 0);
            estira = estira || etiqueta;
        }
        if (!estira)
            r->addStretch();
        g->addLayout(r, fila, 1);
        ++fila;
    };
    renglon(QStringLiteral("Paterno :"), {creaCaja(59, marco)});
    renglon(QStringLiteral("Materno :"), {creaCaja(60, marco)});
    renglon(QStringLiteral("Nombre(s) :"), {creaCaja(61, marco)});
    renglon(QStringLiteral("CURP :"), {creaCaja(15, marco)});
    renglon(QStringLiteral("Edad :"), {creaCaja(8, marco), creaCaja(10, marco), creaEtiqueta(0, false, marco)});
    renglon(QStringLiteral("Sexo :"), {creaCaja(62, marco), creaEtiqueta(5, false, marco)});
    renglon(QStringLiteral("Estado de Residencia :"), {creaCaja(2, marco), creaEtiqueta(23, false, marco)});
    renglon(QStringLiteral("Municipio de Residencia :"), {creaCaja(4, marco), creaEtiqueta(26, false, marco)});
    renglon(QStringLiteral("DerechoHab :"), {creaCaja(11, marco), creaEtiqueta(7, false, marco)});
    renglon(QStringLiteral("Afiliaci\u00f3n :"),
            {creaCaja(28, marco), new QLabel(QStringLiteral("-"), marco), creaCaja(13, marco)});
    renglon(QStringLiteral("Tipo de Velmoria :"), {creaCaja(3, marco), creaEtiqueta(25, false, marco)});
    renglon(QStringLiteral("Motivo de Atenci\u00f3n :"), {creaCaja(14, marco), creaEtiqueta(16, false, marco)});
    renglon(QStringLiteral("Tipo de Cama :"), {creaCaja(29, marco), creaEtiqueta(12, false, marco)});
    renglon(QStringLiteral("Enviado a :"), {creaCaja(23, marco), creaEtiqueta(30, false, marco)});
    renglon(QStringLiteral("MP:"), {creaCaja(1, marco), creaEtiqueta(21, false, marco)});
    renglon(QStringLiteral("Folio del Certificado de Defunci\u00f3n :"), {creaCaja(12, marco)});
    renglon(QStringLiteral("Afeccion Principal:"), {creaCaja(31, marco), creaEtiqueta(14, false, marco)});

    // The frame for children under five: the IRAS box 20 with its label spanning columns 2–4, then
    // the EDAS plan box 21 and the sachet-count box 30. Column 5 absorbs the spare width.
    frame1_ = new QGroupBox(QStringLiteral("Para menores de 5 a\u00f1os"), marco);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    auto* f = new QGridLayout(frame1_);
    f->setContentsMargins(8, 4, 8, 4);
    f->setHorizontalSpacing(6);
    f->setVerticalSpacing(3);
    f->addWidget(new QLabel(QStringLiteral("IRAS"), frame1_), 0, 0);
    f->addWidget(creaCaja(20, frame1_), 0, 1);
    f->addWidget(creaEtiqueta(17, false, frame1_), 0, 2, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("EDAS"), frame1_), 1, 0);
    f->addWidget(titulo(QStringLiteral("Plan :"), frame1_), 1, 1);
    f->addWidget(creaCaja(21, frame1_), 1, 2);
    f->addWidget(titulo(QStringLiteral("No. Sobres :"), frame1_), 1, 3);
    f->addWidget(creaCaja(30, frame1_), 1, 4);
    f->setColumnStretch(5, 1);
    // The frame spans both columns below the last row. The stretch goes on the empty row after it,
    // so extra height collects at the bottom instead of spreading the rows apart.
    g->addWidget(frame1_, fila++, 0, 1, 2);
    g->setRowStretch(fila, 1);
    g->setColumnStretch(1, 1);

    // The grid sits inside a plain widget with zero margins so it can be added with stretch 0,
    // keeping its natural width while the lists take stretch 1.
    auto* izquierda = new QWidget(marco);
    izquierda->setLayout(g);
    g->setContentsMargins(0, 0, 0, 0);
    h->addWidget(izquierda, 0);

    auto* listas = new QGridLayout;
    listas->setHorizontalSpacing(14);
    listas->setVerticalSpacing(8);
    // Builds a child list around its own entry box and description label, and records it in
    // listas_w_ by the enum's value.
    auto lista = [&](Lista l, const QString& texto, int caja, int etiqueta, const QString& sufijo) {
        auto* w = new ListaHija(l, texto, creaCaja(caja, marco), creaEtiqueta(etiqueta, false, marco), sufijo, marco);
        listas_w_[static_cast<size_t>(l)] = w;
        return w;
    };
    listas->addWidget(lista(Lista::Afecciones, QStringLiteral("Afecci\u00f3nes Tratadas"), 22, 119, QStringLiteral("Afec")),
                      0, 0);
    listas->addWidget(lista(Lista::Procedimientos,
                            QStringLiteral("Procedimientos Diagnosticos, Terapeuticos y Quir\u00fargicos"), 17, 11,
                            QStringLiteral("Promed")),
                      0, 1);
    listas->addWidget(lista(Lista::Medicos, QStringLiteral("M\u00e9dicos de Interconsulta"), 65, 3,
                            QStringLiteral("Medico")),
                      1, 0);
    listas->addWidget(lista(Lista::Medicamentos, QStringLiteral("Medicamentos"), 18, 13, QStringLiteral("Medic")), 1, 1);
    listas->setColumnStretch(0, 1);
    listas->setColumnStretch(1, 1);
    h->addLayout(listas, 1);
}

// Chains the Tab order. It must run after both frames are built, since every box and list control
// is read here. siguienteParada in the events file walks this same focus chain.
void FrmVelmorias::ordenTabulacion()
{
    auto* afec = lista(Lista::Afecciones);
    auto* proc = lista(Lista::Procedimientos);
    auto* medico = lista(Lista::Medicos);
    auto* medic = lista(Lista::Medicamentos);
    // The design sequence: boxes, the Add buttons between the entry boxes,
    // then Modify and Delete, then the grids and the two display boxes.
    const std::vector<QWidget*> orden = {
        txt_[5],  txt_[0],  txt_[6],  msk_[0],  txt_[24], txt_[25], msk_[2],  txt_[26], txt_[27],
        txt_[59], txt_[60], txt_[61], txt_[15], txt_[8],  txt_[10], txt_[62], txt_[2],  txt_[4],
        txt_[11], txt_[28], txt_[13], txt_[3],  txt_[14], txt_[29], txt_[23], txt_[1],  txt_[12],
        txt_[22], afec->agrega(), txt_[31], txt_[17], proc->agrega(), txt_[65], medico->agrega(),
        txt_[18], medic->agrega(), txt_[20], txt_[21], txt_[30],
        afec->modifica(), afec->borra(), proc->modifica(), proc->borra(), medico->modifica(), medico->borra(),
        medic->modifica(), medic->borra(),
        medic->grid(), afec->grid(), txt_[19], txt_[35], proc->grid(), medico->grid(),
    };
    // setTabOrder(a, b) puts b right after a, so linking each consecutive pair makes Tab follow
    // the vector's order.
    for (size_t i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);
}

void FrmVelmorias::configuraAtajos()
{
    // The toolbar answers its keys; Ctrl+W also closes while a sheet is
    // edited (the button is disabled then), after the window's question.
    barra_->setAccionTecla(13, [this] { close(); });
}

// Builds the whole window in order: the palette, the toolbar and its search menu, both frames, and
// then the Tab order, which needs every control to exist. After that come the shortcuts, the
// initial menu state, the toolbar signals and finally the disabled browsing state.
void FrmVelmorias::construye()
{
    setObjectName(QStringLiteral("frmVelmorias"));
    setWindowTitle(QStringLiteral("Registro de Velmorias"));
    // While browsing the frames are disabled, yet the sheet must stay
    // readable: disabled text keeps the normal ink; closed boxes still show
    // their grey background.
    QPalette pal = palette();
    // Copies the Active ink into the Disabled group for both text roles.
    for (auto rol : {QPalette::Text, QPalette::WindowText})
        pal.setColor(QPalette::Disabled, rol, pal.color(QPalette::Active, rol));
    setPalette(pal);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 4);
    v->setSpacing(4);
    barra_ = new ui::BarraDatos(ui::BarraDatos::Tipo::Registro, this);
    barra_->agregaMenu(10, {QStringLiteral("Filtrar"), QStringLiteral("Quitar Filtro"), QStringLiteral("Exportar")});
    // The item states are recomputed each time the menu opens, so they follow hooks set after the
    // window was built.
    connect(barra_->menu(10), &QMenu::aboutToShow, this, &FrmVelmorias::actualizaMenuBuscar);
    v->addWidget(barra_);

    for (int i = 0; i < 2; ++i) {
        fraDatos_[static_cast<size_t>(i)] = new QGroupBox(this);
        fraDatos_[static_cast<size_t>(i)]->setObjectName(QStringLiteral("fraDatos_%1").arg(i));
    }
    construyeCabecera(fraDatos_[0]);
    construyeDatos(fraDatos_[1]);
    auto* cuerpo = new QVBoxLayout;
    cuerpo->setContentsMargins(6, 0, 6, 0);
    cuerpo->setSpacing(4);
    cuerpo->addWidget(fraDatos_[0]);
    cuerpo->addWidget(fraDatos_[1], 1);
    v->addLayout(cuerpo, 1);

    ordenTabulacion();
    configuraAtajos();
    actualizaMenuBuscar();
    connect(barra_, &ui::BarraDatos::botonPulsado, this, &FrmVelmorias::tbrDatos_ButtonClick);
    // Only menu 10 is added here, so the handler receives just the item and the menu id is
    // dropped.
    connect(barra_, &ui::BarraDatos::menuPulsado, this,
            [this](int, int item) { tbrDatos_ButtonMenuClick(item); });

    // Browsing: both frames and the time boxes start disabled.
    fraDatos_[0]->setEnabled(false);
    fraDatos_[1]->setEnabled(false);
    // The hour and minute boxes are disabled on their own as well. Their own disabled flag keeps
    // them closed even after frame 0 is enabled again.
    for (int i = 24; i <= 27; ++i)
        txt_[static_cast<size_t>(i)]->setEnabled(false);
}

// Enables each search-menu item only while its hook is set. An item the toolbar does not return is
// skipped.
void FrmVelmorias::actualizaMenuBuscar()
{
    const ui::GanchosConsulta& g = ui::ganchosConsulta();
    if (QAction* a = barra_->itemMenu(10, 1))
        a->setEnabled(static_cast<bool>(g.filtrarHojas));
    if (QAction* a = barra_->itemMenu(10, 3))
        a->setEnabled(static_cast<bool>(g.exportar));
}

} // namespace vel::capture
