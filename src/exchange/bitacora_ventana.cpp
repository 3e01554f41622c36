/*
 * Presents the exchange log in a dialog with three read-only grids, for backups, sends and
 * receipts, and two buttons. The constructor builds the grids and their RowSetModel objects, then
 * fills them once through CargaBitacora. CargaBitacora fetches the three result sets, hands each
 * to its model, sizes every column and widens the window to fit. The clear button erases the log
 * and calls CargaBitacora again, so the grids always show what is left in the table.
 */
#include "exchange/bitacora_ventana.h"

#include "db/database.h"
#include "exchange/bitacora.h"
#include "ui/anchos.h"
#include "ui/prompter.h"
#include "ui/rowset_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace vel::exchange {

FrmBitacora::FrmBitacora(db::Database& db, ui::Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmBitacora"));
    setWindowTitle(QStringLiteral("frmBitacora"));
    auto* v = new QVBoxLayout(this);
    // nombres and titulos are indexed alongside grids_ and modelos_. Index 0 is backups, 1 is
    // sends and 2 is receipts, matching the order of the row sets in CargaBitacora.
    const char* nombres[3] = {"grdRespaldos", "grdEnvios", "grdRecepciones"};
    const QString titulos[3] = {QStringLiteral("Respaldos"), QStringLiteral("Envíos"), QStringLiteral("Recepciones")};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(titulos[i], this);
        l->setAlignment(Qt::AlignCenter);
        v->addWidget(l);
        grids_[i] = new QTableView(this);
        grids_[i]->setObjectName(QLatin1String(nombres[i]));
        // The model is parented to its grid, so Qt deletes it together with the grid.
        modelos_[i] = new ui::RowSetModel(grids_[i]);
        grids_[i]->setModel(modelos_[i]);
        grids_[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grids_[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
        // A folder cut short keeps both its ends in sight, on one line.
        grids_[i]->setTextElideMode(Qt::ElideMiddle);
        grids_[i]->setWordWrap(false);
        grids_[i]->verticalHeader()->setDefaultSectionSize(20);
        // 8850 by 1575 twips.
        grids_[i]->setMinimumSize(590, 105);
        // A stretch of 1 on each grid splits any extra height equally among the three.
        v->addWidget(grids_[i], 1);
    }
    auto* botones = new QHBoxLayout;
    auto* limpiar = new QPushButton(QStringLiteral("Borrar Bitácora"), this);
    limpiar->setObjectName(QStringLiteral("cmdLimpiar"));
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("cmdCerrar"));
    botones->addWidget(limpiar);
    botones->addStretch(1);
    botones->addWidget(cerrar);
    v->addLayout(botones);
    connect(limpiar, &QPushButton::clicked, this, &FrmBitacora::cmdLimpiar_Click);
    // Closing only rejects the dialog; nothing is written.
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    CargaBitacora();
}

void FrmBitacora::CargaBitacora()
{
    ContenidoBitacora c;
    try {
        // If the read fails, c stays default-constructed and the three grids are emptied rather
        // than left showing stale rows.
        c = exchange::CargaBitacora(db_);
    } catch (const db::DbError& e) {
        prompter_.error(QStringLiteral("No se pudo leer la Bitácora: ") + db::causaMotor(e), QStringLiteral("Velmorias"));
    }
    const db::RowSet* sets[3] = {&c.respaldos, &c.envios, &c.recepciones};
    int necesario = 0;
    for (int i = 0; i < 3; ++i) {
        QTableView* g = grids_[i];
        // The model gets its own shared copy of the set, independent of c, which is destroyed on
        // return.
        modelos_[i]->setRowSet(std::make_shared<const db::RowSet>(*sets[i]));
        // Besides the columns, the needed width counts the row header, both frame edges and a
        // vertical scroll bar's width.
        int total = g->verticalHeader()->sizeHint().width() + 2 * g->frameWidth() +
                    g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
        for (int col = 0; col < sets[i]->columns.size(); ++col) {
            // A wider first columns keep file names and folders readable;
            // each column as wide as its texts, a folder up to a limit (cut
            // in the middle beyond it, whole in its tooltip).
            const QString nombre = sets[i]->columns[col];
            // Each column width is the larger of the caption estimate and the header's measured
            // text plus 16. NOMBRE is then raised to at least 190, and RUTA and FECHA to at least
            // 150. Finally the width grows to fit the contents, capped at 520 for RUTA and 320
            // otherwise. Example: NOMBRE gives 6×12=72 from its caption and at least 190, and with
            // 400 pixels of content it ends at 320.
            int ancho = std::max(anchoColumnaBitacora(nombre),
                                 g->horizontalHeader()->fontMetrics().horizontalAdvance(nombre) + 16);
            if (col < 3)
                ancho = std::max(ancho, col == 0 ? 190 : 150);
            ancho = std::max(ancho, std::min(ui::anchoContenidoColumna(g, col), col == 1 ? 520 : 320));
            g->setColumnWidth(col, ancho);
            total += ancho;
        }
        // The widest of the three grids sets the window's need.
        necesario = std::max(necesario, total);
    }
    // The window widens for its columns as far as the screen lets it.
    const QMargins m = layout()->contentsMargins();
    int maximo = necesario + m.left() + m.right();
    if (const QScreen* pantalla = screen())
        maximo = std::min(maximo, pantalla->availableGeometry().width() - 40);
    // The window only ever grows here: a reload after clearing never shrinks it.
    if (maximo > width())
        resize(maximo, height());
}

void FrmBitacora::cmdLimpiar_Click()
{
    try {
        // Runs straight from the click, with no confirmation step in this method.
        BorraBitacora(db_);
    } catch (const db::DbError& e) {
        prompter_.error(QStringLiteral("No se pudo borrar la Bitácora: ") + db::causaMotor(e), QStringLiteral("Velmorias"));
    }
    // Reloads even when the delete failed, so the grids match whatever the table still holds.
    CargaBitacora();
}

} // namespace vel::exchange
