/*
 * Connects pick lists to the windows that receive their picks. destinoDe turns a dialog and a
 * caller code into a Destino (window name plus box index) through one constant table per dialog.
 * Destinos is a registry keyed by window name and then box index, where windows register a writer
 * for each box. escribe sends a value to the registered writer. Each entry holds a QPointer to its
 * context, so it stops counting once that object is destroyed, even before it is removed.
 */
#include "lookups/destinos.h"

#include <QLineEdit>

namespace vel::lookups {

namespace {

// ventana points at one of the header's window-name constants. caja is the box's index in that
// window's txtDatos.
struct Fila {
    int codigo;
    const QString* ventana;
    int caja;
};

// Generic list: the capture window's boxes, the age-group unit boxes and the
// establishments window's institution and unit-type boxes.
const Fila kCatalogo[] = {
    {700, &kFrmVelmorias, 10},  {701, &kFrmVelmorias, 62},  {702, &kFrmVelmorias, 11},
    {703, &kFrmVelmorias, 14},  {704, &kFrmVelmorias, 29},  {705, &kFrmVelmorias, 23},
    {707, &kFrmVelmorias, 2},   {708, &kFrmVelmorias, 18},  {709, &kFrmVelmorias, 65},
    {710, &kFrmVelmorias, 20},  {711, &kFrmVelmorias, 21},  {712, &kFrmVelmorias, 30},
    {713, &kFrmVelmorias, 0},   {715, &kFrmVelmorias, 3},   {716, &kFrmVelmorias, 1},
    {2221, &kFrmVelmorias, 17}, {998, &kFrmCatGpoEdad, 0},  {999, &kFrmCatGpoEdad, 8},
    {1403, &kFrmCatNOVEK, 9},   {1404, &kFrmCatNOVEK, 10},
};

const Fila kEstados[] = {
    {1, &kFrmCatJurisd, 0},
    {2, &kFrmCatMpos, 0},
    {3, &kFrmCatLocalidades, 0},
    {17, &kFrmCatNOVEK, 4},
};

const Fila kJurisd[] = {
    {1, &kFrmCatMpos, 1},
    {17, &kFrmCatNOVEK, 5},
};

const Fila kMpos[] = {
    {1, &kFrmCatLocalidades, 1},
    {5, &kFrmVelmorias, 4},
    {17, &kFrmCatNOVEK, 6},
};

const Fila kLocs[] = {
    {17, &kFrmCatNOVEK, 7},
};

const Fila kNovek[] = {
    {2, &kFrmVelmorias, 5},
    {8, &kFrmMedicos, 0},
};

// Linear scan, first match wins: busca(kMpos, 5) yields {frmVelmorias, 4}, and a code missing from
// the table yields nullopt.
template <size_t N>
std::optional<Destino> busca(const Fila (&tabla)[N], int codigo)
{
    for (const Fila& f : tabla)
        if (f.codigo == codigo)
            return Destino{*f.ventana, f.caja};
    return std::nullopt;
}

} // namespace

// The same code means different boxes in different dialogs. Code 17 is frmCatNOVEK box 4 under
// Estados but box 5 under Jurisd.
std::optional<Destino> destinoDe(Dialogo dialogo, int codigo)
{
    switch (dialogo) {
    case Dialogo::Catalogo: return busca(kCatalogo, codigo);
    case Dialogo::Estados: return busca(kEstados, codigo);
    case Dialogo::Jurisd: return busca(kJurisd, codigo);
    case Dialogo::Mpos: return busca(kMpos, codigo);
    case Dialogo::Locs: return busca(kLocs, codigo);
    case Dialogo::Novek: return busca(kNovek, codigo);
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

int columnaElegida(Dialogo dialogo)
{
    switch (dialogo) {
    // Catalogo, Estados and Novek fall to column 0.
    case Dialogo::Jurisd: return 1;
    case Dialogo::Mpos:
    case Dialogo::Locs: return 2;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------

Destinos& Destinos::global()
{
    // Function-local static: built on first call and shared by every caller.
    static Destinos d;
    return d;
}

void Destinos::registra(const QString& ventana, int caja, QLineEdit* campo)
{
    // The writer checks the guarded pointer, so a destroyed box is skipped rather than written to.
    QPointer<QLineEdit> p(campo);
    registra(ventana, caja, campo, [p](const QString& valor) {
        if (p)
            p->setText(valor);
    });
}

void Destinos::registra(const QString& ventana, int caja, QObject* contexto, Escritor escribe)
{
    // A null context or an empty function removes any earlier entry instead of storing one that
    // could never write.
    if (!contexto || !escribe) {
        quita(ventana, caja);
        return;
    }
    // insert replaces an earlier entry for the same window and box.
    entradas_[ventana].insert(caja, Entrada{QPointer<QObject>(contexto), std::move(escribe)});
}

void Destinos::quita(const QString& ventana, int caja)
{
    auto it = entradas_.find(ventana);
    if (it == entradas_.end())
        return;
    it->remove(caja);
    // A window left with no boxes is dropped, so entradas_ never keeps an empty inner hash.
    if (it->isEmpty())
        entradas_.erase(it);
}

void Destinos::quitaVentana(const QString& ventana)
{
    entradas_.remove(ventana);
}

const Destinos::Entrada* Destinos::entrada(const Destino& destino) const
{
    const auto v = entradas_.constFind(destino.ventana);
    if (v == entradas_.cend())
        return nullptr;
    const auto e = v->constFind(destino.caja);
    // A destroyed context counts as no entry, even though the stale entry stays in the hash until
    // it is replaced or removed.
    if (e == v->cend() || !e->contexto)
        return nullptr;
    return &*e;
}

bool Destinos::registrado(const Destino& destino) const
{
    return entrada(destino) != nullptr;
}

QObject* Destinos::objeto(const Destino& destino) const
{
    const Entrada* e = entrada(destino);
    return e ? e->contexto.data() : nullptr;
}

bool Destinos::escribe(const Destino& destino, const QString& valor) const
{
    const Entrada* e = entrada(destino);
    if (!e)
        return false;
    // Copied first: the write may make the window register its boxes again.
    const Escritor escribe = e->escribe;
    // Runs the copy, which stays alive even if the call replaces or removes the stored entry.
    escribe(valor);
    return true;
}

} // namespace vel::lookups
