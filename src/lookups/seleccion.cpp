/*
 * Keeps the state of an open pick list: a search index over the shared rows, the text typed in
 * each registered box, the source rows now shown and a current position among them. cambiaTexto
 * rebuilds the filter from every box on each change and remembers the row that was current before
 * it, and restaura brings back the whole list at that row. The moves only shift the position, and
 * their result tells the window whether to beep.
 */
#include "lookups/seleccion.h"

#include <algorithm>
#include <numeric>

namespace vel::lookups {

Seleccion::Seleccion(std::shared_ptr<const db::RowSet> filas, std::vector<CajaBusqueda> cajas, ReglasBusqueda reglas)
    : indice_(std::move(filas)), cajas_(std::move(cajas)), reglas_(std::move(reglas))
{
    // Every source row is shown in source order, e.g. 4 rows give 0,1,2,3, with the first current
    // unless there are none.
    visibles_.resize(static_cast<size_t>(indice_.total()));
    std::iota(visibles_.begin(), visibles_.end(), 0);
    actual_ = visibles_.empty() ? -1 : 0;
}

const CajaBusqueda* Seleccion::caja(int indice) const
{
    for (const CajaBusqueda& c : cajas_)
        if (c.indice == indice)
            return &c;
    return nullptr;
}

QString Seleccion::texto(int caja) const
{
    const auto it = textos_.find(caja);
    return it == textos_.end() ? QString() : it->second;
}

void Seleccion::setActual(int posicion)
{
    // An out-of-range position is not clamped; it leaves no row current.
    actual_ = (posicion >= 0 && posicion < cuenta()) ? posicion : -1;
}

void Seleccion::restaura()
{
    // When no boxes are listed, every text is dropped. Otherwise only the listed boxes are
    // cleared, and the others keep their text even though every row is shown.
    if (reglas_.cajasQueSeLimpian.empty()) {
        textos_.clear();
    } else {
        for (int c : reglas_.cajasQueSeLimpian)
            textos_.erase(c);
    }
    visibles_.resize(static_cast<size_t>(indice_.total()));
    std::iota(visibles_.begin(), visibles_.end(), 0);
    // guardada_ is a source row used here as a position. That works because visibles_ was just
    // reset, so position n shows source row n.
    if (visibles_.empty())
        actual_ = -1;
    else
        actual_ = guardada_ >= 0 && guardada_ < cuenta() ? guardada_ : 0;
}

Seleccion::Resultado Seleccion::cambiaTexto(int indice, const QString& texto)
{
    if (!caja(indice))
        return Resultado::SinCambio;
    // The text is stored before the blank check. A box emptied while vaciarMuestraTodo is false
    // therefore stays empty, with the earlier filter still applied.
    textos_[indice] = texto;

    if (texto.trimmed().isEmpty()) {
        if (!reglas_.vaciarMuestraTodo)
            return Resultado::SinCambio;
        restaura();
        return Resultado::Restaurada;
    }

    // This is the row current before this change, where restaura returns if a later step finds
    // nothing.
    guardada_ = actualOrigen();

    // Each keystroke filters the whole list again from every box that holds
    // text; a box of blanks still counts, with an empty text.
    std::vector<ui::IndiceBusqueda::Condicion> condiciones;
    for (const CajaBusqueda& c : cajas_) {
        const QString t = this->texto(c.indice);
        if (!t.isEmpty())
            condiciones.push_back({c.columna, c.modo, t.trimmed()});
    }
    std::vector<int> filas = indice_.filtra(condiciones);
    // A miss never shows an empty list: restaura clears boxes by the rules, which may include the
    // one just typed in.
    if (filas.empty()) {
        restaura();
        return Resultado::SinCoincidencias;
    }
    visibles_ = std::move(filas);
    actual_ = 0;
    return Resultado::Filtrada;
}

bool Seleccion::primero()
{
    if (visibles_.empty())
        return false;
    actual_ = 0;
    return true;
}

bool Seleccion::anterior()
{
    // An empty list answers true so the window does not beep.
    if (visibles_.empty())
        return true;
    if (actual_ < 0) { // past the last row: one back is the last
        actual_ = cuenta() - 1;
        return true;
    }
    if (actual_ == 0)
        return false;
    --actual_;
    return true;
}

bool Seleccion::siguiente()
{
    if (visibles_.empty())
        return true;
    // At the last row, or with none current, the last row becomes current and the move beeps; e.g.
    // 3 rows at position 2 stay at 2.
    if (actual_ < 0 || actual_ == cuenta() - 1) {
        actual_ = cuenta() - 1;
        return false;
    }
    ++actual_;
    return true;
}

bool Seleccion::ultimo()
{
    if (visibles_.empty())
        return false;
    actual_ = cuenta() - 1;
    return true;
}

bool Seleccion::saltaA(QChar digito)
{
    // The result is assigned directly, so a miss leaves no row current instead of keeping the
    // previous one.
    actual_ = indice_.primeraQueEmpieza(visibles_, 0, QString(digito));
    return actual_ >= 0;
}

std::optional<QString> Seleccion::valor(int columna) const
{
    const int fila = actualOrigen();
    if (fila < 0 || columna < 0 || columna >= datos().columns.size())
        return std::nullopt;
    const QVariant v = datos().value(fila, columna);
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

QString Seleccion::leyenda() const
{
    if (actual_ < 0)
        return {};
    // Positions are shown counting from 1: position 0 of 5 rows reads "Registro : 1 de 5".
    return QStringLiteral("Catálogos. Registro : %1 de %2").arg(actual_ + 1).arg(cuenta());
}

} // namespace vel::lookups
