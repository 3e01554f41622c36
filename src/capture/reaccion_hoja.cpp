/*
 * Works out what a change to one box of the capture sheet does: it refreshes description labels
 * from catalogue lookups and opens, closes or empties dependent boxes. reacciona starts a Reaccion
 * and passes it to reaccionaEn. Every write made along the way goes through escribe, which stores
 * the text only when it differs and then runs the written box's own reaction on the same Reaccion.
 * Cascades are therefore followed depth-first, and each box and label is recorded once. The kCajas
 * table supplies each box's length limit, label index and focus-advance flag, used by the free
 * helpers and by avanza.
 */
#include "capture/reaccion_hoja.h"

#include "capture/conversiones.h"
#include "capture/taspels.h"
#include "db/program_state.h"
#include "lookups/descripciones.h"

#include <algorithm>

namespace vel::capture {

namespace {

// One row of kCajas: etiqueta is -1 when the box feeds no label, and maximo 0 means no length
// limit.
struct DefCaja {
    int caja;
    int maximo;
    int etiqueta;
    bool avanza;
};

// Boxes of the sheet: maximum length, description label, and whether typing
// that fills them moves on.
constexpr DefCaja kCajas[] = {
    {0, 15, 18, true},  {1, 1, 21, true},   {2, 2, 23, true},   {3, 1, 25, true},   {4, 3, 26, true},
    {5, 11, 52, false}, {6, 8, -1, true},   {8, 3, -1, false},  {10, 1, 0, true},   {11, 1, 7, true},
    {12, 9, -1, true},  {13, 2, -1, true},  {14, 1, 16, true},  {15, 18, -1, true}, {17, 4, 11, true},
    {18, 5, 13, false}, {19, 14, -1, false}, {20, 1, 17, false}, {21, 1, -1, false}, {22, 4, 119, true},
    {23, 1, 30, true},  {24, 2, -1, true},  {25, 2, -1, true},  {26, 2, -1, true},  {27, 2, -1, true},
    {28, 10, -1, true}, {29, 1, 12, true},  {30, 1, -1, false}, {31, 4, 14, true},  {35, 0, -1, false},
    {59, 15, -1, false}, {60, 15, -1, false}, {61, 25, -1, false}, {62, 1, 5, true}, {65, 15, 3, false},
};

// Linear scan; a box missing from the table gives nullptr, which the callers turn into 0, -1 or
// false.
const DefCaja* defCaja(int caja)
{
    for (const DefCaja& d : kCajas)
        if (d.caja == caja)
            return &d;
    return nullptr;
}

// Appends x only when it is absent, keeping the first-change order that Reaccion promises; adding
// 8, 28, 8 leaves {8, 28}.
template <class T>
void agrega(std::vector<T>& v, T x)
{
    if (std::find(v.begin(), v.end(), x) == v.end())
        v.push_back(x);
}

} // namespace

int longitudMaxima(int caja)
{
    const DefCaja* d = defCaja(caja);
    return d ? d->maximo : 0;
}

int etiquetaDeCaja(int caja)
{
    const DefCaja* d = defCaja(caja);
    return d ? d->etiqueta : -1;
}

const std::vector<int>& cajasQueDescribe(int caja)
{
    // The municipality is looked up within the state; a physician within the unit.
    static const std::vector<int> ninguna;
    static const std::vector<int> delEstado = {4};
    static const std::vector<int> deLaUnidad = {0, 65};
    switch (caja) {
    case 2: return delEstado;
    case 5: return deLaUnidad;
    default: return ninguna;
    }
}

bool avanzaAlLlenar(int caja)
{
    const DefCaja* d = defCaja(caja);
    return d && d->avanza;
}

ReaccionHoja::ReaccionHoja(db::ProgramState& estado, ui::Prompter& prompter) : estado_(estado), prompter_(prompter) {}

Reaccion ReaccionHoja::reacciona(Hoja& hoja, int caja)
{
    Reaccion r;
    reaccionaEn(hoja, caja, r);
    return r;
}

// The equality test is what ends cascades: writing a box its current text returns at once, so
// emptying an already empty box, as cierra does, triggers nothing further.
void ReaccionHoja::escribe(Hoja& hoja, int caja, const QString& texto, Reaccion& r)
{
    if (hoja.txt(caja) == texto)
        return;
    hoja.txt(caja) = texto;
    agrega(r.cajas, caja);
    reaccionaEn(hoja, caja, r);
}

void ReaccionHoja::etiqueta(Hoja& hoja, int etiqueta, const QString& texto, Reaccion& r)
{
    hoja.lblDatos[etiqueta] = texto;
    agrega(r.etiquetas, etiqueta);
}

// The box is recorded only when its enabled state really changes.
void ReaccionHoja::abre(Hoja& hoja, int caja, Reaccion& r)
{
    if (!hoja.habilitada(caja)) {
        hoja.habilita(caja);
        agrega(r.cajas, caja);
    }
}

void ReaccionHoja::cierra(Hoja& hoja, int caja, Reaccion& r)
{
    if (hoja.habilitada(caja)) {
        // Disabled through txtHabilitada directly; at() throws for a box index outside the vector.
        hoja.txtHabilitada.at(static_cast<size_t>(caja)) = false;
        agrega(r.cajas, caja);
    }
    // A closed box is always empty; emptying it runs its own reaction.
    escribe(hoja, caja, QString(), r);
}

// Most catalogues are looked up by the box text alone through busca, while the physician,
// municipality, state, cause, sex and entitlement lookups use their own helpers or extra keys. A
// box without a case gets an empty text.
QString ReaccionHoja::descripcion(int caja, const QString& texto, const Hoja& hoja)
{
    db::Database& db = estado_.cnBase;
    const auto busca = [&](const char* tabla, const char* clave, const char* columna) {
        return lookups::BuscaDescripcion(db, QString::fromLatin1(tabla), {QString::fromLatin1(clave)},
                                         QString::fromLatin1(columna), {texto})
            .texto.toUpper();
    };
    switch (caja) {
    case 0:
    case 65:
        // The physicians of the unit in box 5, as it stands.
        return lookups::BuscaDescripcion(db, QStringLiteral("Medicos"), {QStringLiteral("NOVEK"), QStringLiteral("CEDULA")},
                                         QStringLiteral("NOMBREMED"), {hoja.txt(5), texto})
            .texto.toUpper();
    case 10: return lookups::BuscaDescTipoEdad(db, texto).texto.toUpper();
    case 62: return DescSexo(db, texto).texto.toUpper();
    case 2: return lookups::BuscaDescEstado(db, conCeros(texto, 2)).texto.toUpper();
    // The municipality is keyed by state box 2 as well, which is why a change of box 2 redescribes
    // box 4.
    case 4: return lookups::BuscaDescMpo(db, hoja.txt(2), texto).texto;
    case 11: return DescDerHab(db, texto).texto.toUpper();
    case 3: return busca("CatTipoVelmoria", "IDTipoVelmoria", "DESCRIP");
    case 14: return busca("CatMotAtencionVel", "IDMOTATE", "DESCRIP");
    case 29: return busca("CATTIPOCAMA", "IDTIPOCAMA", "DESTIPOCAMA");
    case 23: return busca("CatEnviado", "IDENVIADO", "DESCRIP");
    case 1: return busca("CatSiNo", "IDSINO", "DESCRIP");
    case 20: return busca("CatIRA", "IDIRA", "DESCRIP");
    case 22:
    case 31: return DescCausa(db, prompter_, texto).texto.toUpper();
    case 17: return busca("CATCIE9MC", "CVE_PROC", "DESCRIP");
    case 18: return busca("CatMedicamento", "IdMedicamento", "DESCRIP");
    default: return QString();
    }
}

void ReaccionHoja::describe(Hoja& hoja, int caja, Reaccion& r)
{
    const int lbl = etiquetaDeCaja(caja);
    if (lbl < 0)
        return;
    // The physicians' labels look up even an empty box.
    const bool busca = caja == 0 || caja == 65 || !hoja.vacia(caja);
    // An empty box other than 0 or 65 clears its label without any lookup.
    etiqueta(hoja, lbl, busca ? descripcion(caja, hoja.txt(caja), hoja) : QString(), r);
}

void ReaccionHoja::reaccionaEn(Hoja& hoja, int caja, Reaccion& r)
{
    if (caja == 5) {
        // A key with blanks is written back trimmed, and that change reacts.
        if (hoja.txt(5) != hoja.recortado(5)) {
            // The write re-enters reaccionaEn for box 5 with the trimmed text, which then takes
            // the lookup path; returning here avoids doing that work twice.
            escribe(hoja, 5, hoja.recortado(5), r);
            return;
        }
        // An unknown key, an empty box or a lookup that failed shows no name.
        const lookups::Descripcion d = hoja.vacia(5) ? lookups::Descripcion{} : lookups::BuscaDescNovek(estado_.cnBase, hoja.txt(5));
        // Label 52 is filled only when the lookup reports a match. The physician labels of boxes 0
        // and 65, keyed by box 5, are then looked up again.
        etiqueta(hoja, 52, d.encontrada() ? d.texto : QString(), r);
        for (int otra : cajasQueDescribe(5))
            describe(hoja, otra, r);
        return;
    }

    describe(hoja, caja, r);
    // Labels looked up with this box as one of their keys follow it too.
    for (int otra : cajasQueDescribe(caja))
        describe(hoja, otra, r);

    const QString t = hoja.txt(caja);
    switch (caja) {
    // The age unit in box 10 governs age box 8: an empty unit opens it, and unit 9 closes it and
    // fills 999. From 9 to unit 2, box 8 holds 999 and the unit is not 3, so it is emptied and
    // reopened.
    case 10: {
        const QString unidad = hoja.recortado(10);
        if (unidad.isEmpty()) {
            abre(hoja, 8, r);
        } else if (unidad == QLatin1String("9")) {
            cierra(hoja, 8, r);
            escribe(hoja, 8, QStringLiteral("999"), r);
        } else {
            // The years' marker of an unknown age survives only unit 3.
            if (unidad != QLatin1String("3") && hoja.recortado(8) == QLatin1String("999"))
                escribe(hoja, 8, QString(), r);
            abre(hoja, 8, r);
        }
        break;
    }
    // Value 8 opens and empties both 28 and 13; G opens and empties 28 but closes 13; any other
    // value closes both, which also empties them.
    case 11:
        if (t == QLatin1String("8")) {
            abre(hoja, 28, r);
            escribe(hoja, 28, QString(), r);
            abre(hoja, 13, r);
            escribe(hoja, 13, QString(), r);
        } else if (t == QLatin1String("G")) {
            abre(hoja, 28, r);
            escribe(hoja, 28, QString(), r);
            cierra(hoja, 13, r);
        } else {
            cierra(hoja, 28, r);
            cierra(hoja, 13, r);
        }
        break;
    // Every change to a value other than 3 empties 14 and 29 again, so going from 1 to 2 clears a
    // filled box 14.
    case 3:
        if (t != QLatin1String("3")) {
            abre(hoja, 14, r);
            escribe(hoja, 14, QString(), r);
            abre(hoja, 29, r);
            escribe(hoja, 29, QString(), r);
        } else {
            cierra(hoja, 14, r);
            cierra(hoja, 29, r);
        }
        break;
    // Closing box 1 empties it, which runs box 1's own reaction below and so also closes box 12.
    case 23:
        if (t == QLatin1String("5")) {
            abre(hoja, 1, r);
            escribe(hoja, 1, QString(), r);
        } else {
            cierra(hoja, 1, r);
        }
        break;
    case 1:
        if (t == QLatin1String("2")) {
            abre(hoja, 12, r);
            escribe(hoja, 12, QString(), r);
        } else {
            cierra(hoja, 12, r);
        }
        break;
    default:
        break;
    }
}

// All four conditions must hold. Box 2 (maximum 2) typed as ' 7' trims to one character and stays,
// while '07' typed with the focus on box 2 advances. A box with maximum 0 never advances.
bool ReaccionHoja::avanza(const Hoja& hoja, int caja, bool bTecleo, std::optional<int> cajaActiva)
{
    if (!avanzaAlLlenar(caja))
        return false;
    const int maximo = longitudMaxima(caja);
    return maximo > 0 && hoja.recortado(caja).size() == maximo && bTecleo && cajaActiva == caja;
}

} // namespace vel::capture
