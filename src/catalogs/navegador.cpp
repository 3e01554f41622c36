/*
 * Keeps the browse state of a catalogue window: the shared rows, an IndiceBusqueda built over
 * them, each box's typed text, the source rows shown (visibles_), and the current position among
 * them. cambiaTexto turns every box that has text into one condition and filters through the
 * index. An emptied box, or a search with no match, falls back to all rows and places the current
 * row through a saved Marca (the row's key values plus its source index). While filtrado_ is
 * false, positions and source rows coincide, and colocaEn and irALlave rely on that.
 */
#include "catalogs/navegador.h"

#include <numeric>

namespace vel::catalogs {

namespace {

// Example: "  05 " gives "5". "-3", "0A" and numbers too large for a qlonglong stay as trimmed
// text.
QString comoNumero(const QString& t)
{
    const QString v = t.trimmed();
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok && n >= 0 ? QString::number(n) : v;
}

// Lets datos() return a reference before any rows are loaded.
const db::RowSet& vacio()
{
    static const db::RowSet r;
    return r;
}

} // namespace

Navegador::Navegador(std::vector<FiltroCaja> cajas, ReglasNavegador reglas)
    : cajas_(std::move(cajas)), reglas_(std::move(reglas))
{
}

void Navegador::setColumnas(std::vector<FiltroCaja> cajas, std::vector<int> llave)
{
    cajas_ = std::move(cajas);
    reglas_.llave = std::move(llave);
}

void Navegador::carga(std::shared_ptr<const db::RowSet> filas)
{
    textos_.clear();
    recarga(std::move(filas));
}

void Navegador::recarga(std::shared_ptr<const db::RowSet> filas)
{
    // A null set becomes an empty one, so filas_ is never null after a load; the search index is
    // rebuilt over the new rows on every load.
    filas_ = filas ? std::move(filas) : std::make_shared<db::RowSet>();
    indice_ = std::make_unique<ui::IndiceBusqueda>(filas_);
    muestraTodas();
    actual_ = visibles_.empty() ? -1 : 0;
}

const db::RowSet& Navegador::datos() const { return filas_ ? *filas_ : vacio(); }

int Navegador::total() const { return filas_ ? filas_->size() : 0; }

int Navegador::actualOrigen() const
{
    // Maps the position among the shown rows to its source row.
    return actual_ < 0 || actual_ >= cuenta() ? -1 : visibles_[static_cast<size_t>(actual_)];
}

void Navegador::setActual(int posicion) { actual_ = (posicion >= 0 && posicion < cuenta()) ? posicion : -1; }

const FiltroCaja* Navegador::caja(int indice) const
{
    for (const FiltroCaja& c : cajas_)
        if (c.indice == indice)
            return &c;
    return nullptr;
}

QString Navegador::texto(int caja) const
{
    const auto it = textos_.find(caja);
    return it == textos_.end() ? QString() : it->second;
}

// Out-of-range rows give an empty key. With no key columns every key is empty, so a mark finds its
// own source row if still in range, else row 0.
QStringList Navegador::llaveDe(int origen) const
{
    QStringList r;
    if (origen < 0 || origen >= total())
        return r;
    for (int c : reglas_.llave)
        r << filas_->text(origen, c);
    return r;
}

QStringList Navegador::llaveActual() const { return llaveDe(actualOrigen()); }

std::optional<Navegador::Marca> Navegador::marcaActual() const
{
    const int o = actualOrigen();
    if (o < 0)
        return std::nullopt;
    return Marca{llaveDe(o), o};
}

// Fast path: the remembered source row still carries the key. Otherwise a scan finds the first row
// with that key, so with duplicate keys the earliest wins; -1 when none has it.
int Navegador::buscaMarca(const Marca& m) const
{
    if (m.origen >= 0 && m.origen < total() && llaveDe(m.origen) == m.llave)
        return m.origen;
    for (int i = 0; i < total(); ++i)
        if (llaveDe(i) == m.llave)
            return i;
    return -1;
}

void Navegador::muestraTodas()
{
    visibles_.resize(static_cast<size_t>(total()));
    // Shows the source rows 0 to total()-1 in order.
    std::iota(visibles_.begin(), visibles_.end(), 0);
    filtrado_ = false;
}

void Navegador::vaciaCajas()
{
    if (reglas_.limpiaCajas)
        textos_.clear();
}

void Navegador::colocaEn(const std::optional<Marca>& m)
{
    // A mark that finds no row places the first row.
    if (visibles_.empty()) {
        actual_ = -1;
        return;
    }
    const int o = m ? buscaMarca(*m) : -1;
    // Every row is shown here, so a source row is its own position.
    actual_ = o >= 0 && !filtrado_ ? o : 0;
}

Navegador::Resultado Navegador::cambiaTexto(int indice, const QString& texto)
{
    // An unknown box, or a call before any load, is ignored: not even the text is stored.
    if (!caja(indice) || !cargado())
        return Resultado::SinCambio;
    // Under AlCambiar the mark is taken before the text changes, on every change, even while a
    // filter is shown.
    if (reglas_.guardado == Guardado::AlCambiar && actualOrigen() >= 0)
        marca_ = marcaActual();
    // Stored before the empty-catalogue check, so the text survives a SinFilas.
    textos_[indice] = texto;
    if (visibles_.empty())
        return Resultado::SinFilas;

    // A box of blanks counts as emptied. Without vaciarLimpiaFiltro its text is still stored, but
    // the shown rows stay as they were.
    if (texto.trimmed().isEmpty()) {
        if (!reglas_.vaciarLimpiaFiltro)
            return Resultado::SinCambio;
        vaciaCajas();
        muestraTodas();
        if (reglas_.filaTrasVaciar == FilaTrasVaciar::Primera)
            actual_ = 0;
        else
            colocaEn(marca_);
        return Resultado::Restaurada;
    }

    // PorBusqueda uses a mark taken now for this step's undo only. Persistente also keeps it for
    // later. AlCambiar uses the mark taken at the top of the call.
    std::optional<Marca> guardada = marca_;
    if (reglas_.guardado != Guardado::AlCambiar) {
        guardada = marcaActual();
        if (reglas_.guardado == Guardado::Persistente)
            marca_ = guardada;
    }

    std::vector<ui::IndiceBusqueda::Condicion> condiciones;
    // Every box is combined, not only the changed one. Example: box 1 "  AB " (Recortado) and box
    // 2 "05" (Numero) give the conditions "AB" and "5".
    for (const FiltroCaja& c : cajas_) {
        const QString t = this->texto(c.indice);
        const bool toma = c.tomaConBlancos ? !t.isEmpty() : !t.trimmed().isEmpty();
        if (!toma)
            continue;
        QString busca;
        switch (c.forma) {
        case FormaTexto::Recortado: busca = t.trimmed(); break;
        case FormaTexto::TalCual: busca = t; break;
        case FormaTexto::Numero: busca = comoNumero(t); break;
        }
        condiciones.push_back({c.columna, c.modo, busca});
    }
    if (condiciones.empty())
        return Resultado::SinCambio;

    std::vector<int> filas = indice_->filtra(condiciones);
    // No match undoes the search: the boxes are emptied if the rules say so, every row is shown,
    // and the row saved for this step becomes current.
    if (filas.empty()) {
        vaciaCajas();
        muestraTodas();
        colocaEn(guardada);
        return Resultado::SinCoincidencias;
    }
    visibles_ = std::move(filas);
    // When every row matches, filtrado_ stays false, so positions equal source rows again.
    filtrado_ = static_cast<int>(visibles_.size()) != total();
    actual_ = 0;
    return Resultado::Filtrada;
}

void Navegador::refresca()
{
    vaciaCajas();
    muestraTodas();
    actual_ = visibles_.empty() ? -1 : 0;
}

bool Navegador::primero()
{
    if (visibles_.empty())
        return false;
    actual_ = 0;
    return true;
}

bool Navegador::anterior()
{
    // With no rows the move reports true (no beep), unlike primero and ultimo. At the first row it
    // stays there and reports false.
    if (visibles_.empty())
        return true;
    if (actual_ <= 0) {
        actual_ = 0;
        return false;
    }
    --actual_;
    return true;
}

bool Navegador::siguiente()
{
    if (visibles_.empty())
        return true;
    // A position of -1 with rows shown jumps to the last row, and the move still reports false.
    if (actual_ < 0 || actual_ >= cuenta() - 1) {
        actual_ = cuenta() - 1;
        return false;
    }
    ++actual_;
    return true;
}

bool Navegador::ultimo()
{
    if (visibles_.empty())
        return false;
    actual_ = cuenta() - 1;
    return true;
}

std::optional<QString> Navegador::valor(int columna) const
{
    const int fila = actualOrigen();
    // Out-of-range columns and null values both give nothing, so textoDe shows an empty string for
    // either.
    if (fila < 0 || columna < 0 || columna >= datos().columns.size())
        return std::nullopt;
    const QVariant v = datos().value(fila, columna);
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

void Navegador::guardaMarca() { marca_ = marcaActual(); }

bool Navegador::vuelveAMarca()
{
    if (!marca_)
        return false;
    // While filtered, the marked row is sought among the shown rows. If it is hidden or gone,
    // every row is shown and colocaEn places it, or the first row.
    if (filtrado_) {
        const int o = buscaMarca(*marca_);
        for (int i = 0; i < cuenta(); ++i)
            if (visibles_[static_cast<size_t>(i)] == o) {
                actual_ = i;
                return true;
            }
        muestraTodas();
    }
    colocaEn(marca_);
    return true;
}

bool Navegador::irALlave(const QStringList& llave)
{
    // Clears the filter but keeps the boxes' texts.
    muestraTodas();
    const int o = buscaMarca(Marca{llave, -1});
    actual_ = o >= 0 ? o : (visibles_.empty() ? -1 : 0);
    return o >= 0;
}

} // namespace vel::catalogs
