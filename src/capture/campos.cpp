/*
 * Checks run on boxes of the sheet. The age is checked against its unit. A procedure code goes
 * through the CIE9MC catalogue and then the patient rules, with a pick-list retry. The IRA and EDA
 * boxes are turned on or off from the age and the condition codes. A CURP and a death certificate
 * folio get their format checked. The functions read and write the shared Hoja (box texts,
 * description labels, frame flags, enabled boxes) and speak through Prompter. Catalogue work uses
 * ProgramState's connection and its message.
 */
#include "capture/campos.h"

#include "capture/conversiones.h"
#include "capture/taspels.h"
#include "db/program_state.h"
#include "lookups/descripciones.h"
#include "ui/prompter.h"

namespace vel::capture {

namespace {

// The age box's check by unit: the largest age and the "not recorded" marker.
struct LimiteEdad {
    // The CVEEDAD value this row applies to.
    int unidad;
    // Largest accepted age for the unit; a larger one is refused unless it equals noRegistrada.
    int maximo;
    int noRegistrada;
    const char* mensaje;
};

// Example: with unit 2 (months), age 12 is refused because it is above 11 and not 99, while age 99
// passes as "not recorded".
constexpr LimiteEdad kLimitesEdad[] = {
    {0, 23, 99, "Edad incorrecta para clave de edad en HORAS, verifique por favor....."},
    {1, 29, 99, "Edad incorrecta para clave de edad en DIAS, verifique por favor....."},
    {2, 11, 99, "Edad incorrecta para clave de edad en MESES, verifique por favor....."},
    {3, 130, 999, "Edad incorrecta para clave de edad en AÑOS, verifique por favor....."},
};

// Falla is kept apart from Rechaza so that the caller opens no pick list when the catalogue itself
// could not be read.
enum class Revision { Acepta, Rechaza, Falla };

Revision revisaProcedimiento(db::ProgramState& estado, ui::Prompter& prompter, Hoja& hoja, int caja, int etiqueta)
{
    const auto dice = [&](const QString& texto) { prompter.informa(texto, kTituloHoja); };
    const QString codigo = hoja.recortado(caja);
    // A catalogue that cannot be read refuses the code; no pick list follows.
    const auto falla = [&] {
        prompter.error(QStringLiteral("No se pudo consultar el Procedimiento ") + codigo +
                           QStringLiteral(" en el catálogo, verifique por favor....."),
                       kTituloHoja);
        return Revision::Falla;
    };
    // The length is checked on the trimmed text: "12" is refused before any catalogue lookup.
    if (codigo.size() != 4) {
        dice(QStringLiteral("El Procedimiento debe ser de 4 dígitos, verifique por favor....."));
        return Revision::Rechaza;
    }

    const lookups::Descripcion d = lookups::BuscaDescripcion(
        estado.cnBase, QStringLiteral("CATCIE9MC"), {QStringLiteral("CVE_PROC")}, QStringLiteral("DESCRIP"), {codigo});
    // The label is written before the result is judged, so a failed or unknown lookup still leaves
    // d's text, upper-cased, in it.
    hoja.lblDatos[etiqueta] = d.texto.toUpper();
    if (d.fallo())
        return falla();
    if (d.inexistente()) {
        estado.setMensaje(QStringLiteral("Clave Inexistente"));
        dice(QStringLiteral(" El Procedimiento ") + codigo + QStringLiteral(" es inválido, verifique por favor....."));
        return Revision::Rechaza;
    }

    // With sex, unit or age still empty the patient rules cannot run yet.
    const Paciente p = Paciente::deHoja(hoja);
    // Paciente::deHoja gives optional fields; if any of the three is missing, the code is accepted
    // on the catalogue lookup alone.
    if (!p.sexo || !p.unidad || !p.edad)
        return Revision::Acepta;
    switch (ValidaCIE9MC(estado.cnBase, codigo, *p.sexo, *p.unidad, *p.edad)) {
    case VeredictoCIE9MC::Aceptable:
        return Revision::Acepta;
    case VeredictoCIE9MC::Sexo:
        dice(QStringLiteral("El sexo para el Procedimiento ") + codigo + QStringLiteral(" es invalido, verifique por favor....."));
        return Revision::Rechaza;
    case VeredictoCIE9MC::UnidadBajoLimite:
    case VeredictoCIE9MC::UnidadSobreLimite:
        dice(QStringLiteral("La clave de la edad para el Procedimiento ") + codigo +
             QStringLiteral(" es invalida, verifique por favor....."));
        return Revision::Rechaza;
    case VeredictoCIE9MC::EdadBajoLimite:
    case VeredictoCIE9MC::EdadSobreLimite:
        dice(QStringLiteral(" La edad para el Procedimiento ") + codigo + QStringLiteral(" es invalida, verifique por favor....."));
        return Revision::Rechaza;
    case VeredictoCIE9MC::Inexistente:
        dice(QStringLiteral(" El Procedimiento ") + codigo + QStringLiteral(" es inválido, verifique por favor....."));
        return Revision::Rechaza;
    // A Fallo verdict leaves the switch and reaches falla() below.
    case VeredictoCIE9MC::Fallo:
        break;
    }
    return falla();
}

// The second and third characters of a condition code fall in a range of
// categories (text comparison, as the work table's query compares them).
bool enCategorias(const QString& afeccion, QChar letra, const QString& desde, const QString& hasta)
{
    // The first letter is compared case-insensitively. Characters 2 and 3 are compared as text, so
    // "J18" falls in "00".."22", but "J9" does not, since "9" sorts after "22".
    if (afeccion.isEmpty() || afeccion.at(0).toUpper() != letra)
        return false;
    const QString cat = afeccion.mid(1, 2);
    return cat.compare(desde, Qt::CaseInsensitive) >= 0 && cat.compare(hasta, Qt::CaseInsensitive) <= 0;
}

bool listaTiene(const Hoja& hoja, QChar letra, const QString& desde, const QString& hasta)
{
    for (const RenglonAfeccion& r : hoja.afecciones)
        if (enCategorias(r.AFECCION, letra, desde, hasta))
            return true;
    return false;
}

} // namespace

Veredicto ValidaEdad(Hoja& hoja, ui::Prompter& prompter)
{
    Veredicto r;
    // A refusal marks frame flag 1 and points the verdict at the age box, box 8.
    const auto rechaza = [&](const QString& mensaje) {
        prompter.informa(mensaje, kTituloHoja);
        hoja.fraDatos[1] = true;
        r = {false, Caja::txt(8)};
        return r;
    };

    if (!hoja.vacia(8)) {
        const auto edad = enteroCorto(hoja.txt(8));
        // An age that is not a number only beeps and returns r unchanged; it is not marked as a
        // refusal.
        if (!edad) {
            prompter.beep();
            return r;
        }
        if (*edad == 0) {
            prompter.beep();
            return rechaza(QStringLiteral("La Edad no puede ser 0 (cero), verifique por favor...."));
        }
        // An age typed before its unit cannot be judged yet: it stands, with
        // a beep, until the unit is typed.
        const auto unidad = enteroCorto(hoja.txt(10));
        if (!unidad) {
            prompter.beep();
            return r;
        }
        if (*unidad == 9) {
            // Unit 9 overrides whatever age was typed with "999".
            hoja.txt(8) = QStringLiteral("999");
        } else {
            for (const LimiteEdad& l : kLimitesEdad)
                if (l.unidad == *unidad && *edad > l.maximo && *edad != l.noRegistrada)
                    return rechaza(QString::fromUtf8(l.mensaje));
        }
    }
    // Runs only when both age and unit hold text, including after an age has been forced to 999.
    if (!hoja.vacia(10) && !hoja.vacia(8))
        ValidaIRAEDA(hoja);
    return r;
}

bool ValidaDiagnostico(db::ProgramState& estado, ui::Prompter& prompter, SelectorCatalogo* selector, Hoja& hoja,
                       int caja, int etiqueta, int iCampoSel)
{
    // An empty box is not checked and returns false, the same as an accepted code.
    if (hoja.vacia(caja))
        return false;
    // Each code picked from the list replaces the box text and is checked again. The loop ends on
    // acceptance (false), or with true on a catalogue failure, when there is no selector, or when
    // the pick list gives nothing.
    for (;;) {
        switch (revisaProcedimiento(estado, prompter, hoja, caja, etiqueta)) {
        case Revision::Acepta:
            estado.setMensaje(QString());
            return false;
        case Revision::Falla:
            return true;
        case Revision::Rechaza:
            break;
        }
        const std::optional<QString> elegido =
            selector ? selector->SeleccionaCatalogo(iCampoSel) : std::nullopt;
        if (!elegido)
            return true;
        hoja.txt(caja) = *elegido;
    }
}

bool menorDeCinco(const Hoja& hoja)
{
    const long long unidad = valor(hoja.recortado(10));
    // Under five means a unit below 3 (hours, days, months) or years under 5: unit 3 with age 4 is
    // true, with age 5 false; unit 9 is false.
    return unidad < 3 || (unidad == 3 && valor(hoja.recortado(8)) < 5);
}

void ValidaIRAEDA(Hoja& hoja)
{
    const bool menor = menorDeCinco(hoja);
    const QString principal = hoja.recortado(31);
    // The principal code's characters 2 and 3 are read as a number, so "J06" gives 6; the list
    // entries instead go through the text comparison in enCategorias.
    const long long n = valor(principal.mid(1, 2));
    const bool principalJ = principal.startsWith(QLatin1Char('J')) && n >= 0 && n <= 22;
    const bool principalA = principal.startsWith(QLatin1Char('A')) && n >= 0 && n <= 9;

    // IRA turns box 20 on; EDA below turns boxes 21 and 30 on. Each group is turned off whenever
    // its condition fails.
    const bool ira = menor && (principalJ || listaTiene(hoja, QLatin1Char('J'), QStringLiteral("00"), QStringLiteral("22")));
    if (ira)
        hoja.habilita(20);
    else
        hoja.deshabilita(20);

    const bool eda = menor && (principalA || listaTiene(hoja, QLatin1Char('A'), QStringLiteral("00"), QStringLiteral("09")));
    if (eda) {
        hoja.habilita(21);
        hoja.habilita(30);
    } else {
        hoja.deshabilita(21);
        hoja.deshabilita(30);
    }
}

bool ValidaCurp(const QString& curp)
{
    static const QString letras = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
    static const QString digitos = QStringLiteral("0123456789");
    // Only the first ten characters are checked, and anything after them passes: four upper-case
    // letters (Ñ included, lower case refused), then six digits.
    if (curp.size() < 10)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!letras.contains(curp.at(i), Qt::CaseSensitive))
            return false;
    for (int i = 4; i < 10; ++i)
        if (!digitos.contains(curp.at(i)))
            return false;
    return true;
}

bool ValidaCertificadoDefun(const QString& folio, const QDate& hoy)
{
    // The all-nines folio is accepted before any other rule is applied.
    if (folio == QLatin1String("999999999"))
        return true;
    if (folio.size() != 9)
        return false;
    for (const QChar c : folio)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // Certificates carry the two-digit year they were printed in; forms of the
    // next year are handed out during December.
    const int y = hoy.year() - 2000 + (hoy.month() == 12 ? 1 : 0);
    const int prefijo = folio.left(2).toInt();
    if (prefijo < y - 6 || prefijo > y)
        return false;
    // A folio whose last seven digits are all zero, such as 250000000, is refused.
    return folio.right(7).toLongLong() != 0;
}

} // namespace vel::capture
