/*
 * Runs the checks made when the clerk leaves a box of a sheet, and turns each into a Salida
 * telling the window whether the value stands, where the focus goes, whether to open the picker
 * and which boxes and labels changed. saleFecha, saleCaja and validaUnidadEdad are the entry
 * points; saleCaja sends the doctor, certificate, affiliation, cause and medicine boxes to private
 * helpers. Writes back to the sheet go through reaccion_, so each changed box is listed in the
 * Salida's Reaccion. Each verdict on an entry box is stored in juicios_ with the trimmed value it
 * judged, so juicio can later tell whether the value now in the box was already accepted or
 * refused.
 */
#include "capture/salidas_hoja.h"

#include "capture/conversiones.h"
#include "capture/reglas_hoja.h"
#include "capture/taspels.h"
#include "db/database.h"
#include "db/fechas.h"
#include "db/program_state.h"
#include "lookups/descripciones.h"
#include "ui/general.h"
#include "ui/prompter.h"

namespace vel::capture {

namespace {

// The title of the messages shown under the program's own name.
const QString kTituloPrograma = QStringLiteral("VELMORIAS");
// The same question is asked when leaving box 28 and box 13; a yes answer refuses the value so the
// number can be typed, a no answer fills both boxes with nines.
const QString kAfiliacion = QStringLiteral("El número de afiliación al KALVITRA, no es correcto, verifique por "
                                           "favor.....\n\n¿Cuenta con el número de afiliación?");

// Entry boxes whose judgement the list buttons ask for.
bool esEntrada(int caja)
{
    // Only these boxes get an entry in juicios_; leave checks on any other box record nothing, so
    // juicio answers nothing for them.
    return caja == 17 || caja == 18 || caja == 22 || caja == 31 || caja == 65 || caja == 0;
}

// A refusal with no message of its own and no reaction; callers that already wrote to the sheet
// copy their Reaccion onto it so the window still repaints those boxes.
Salida rechazo(int caja, bool siHabilitada)
{
    Salida s;
    s.acepta = false;
    s.foco = Foco{Caja::txt(caja), siHabilitada};
    return s;
}

} // namespace

// reaccion_ is built from the same state and prompter the rules use, so its writes and the rules'
// checks share one sheet context.
SalidasHoja::SalidasHoja(ReglasHoja& reglas) : reglas_(reglas), reaccion_(reglas.estado(), reglas.prompter()) {}

std::optional<bool> SalidasHoja::juicio(const Hoja& hoja, int caja) const
{
    const auto it = juicios_.constFind(caja);
    // A stored verdict counts only while the box still holds the exact trimmed text it judged; any
    // edit since then yields nothing.
    if (it == juicios_.cend() || it->valor != hoja.recortado(caja))
        return std::nullopt;
    return it->acepta;
}

// Overwrites any earlier verdict for the box, so only the latest leave check counts.
void SalidasHoja::juzga(const Hoja& hoja, int caja, bool acepta)
{
    if (esEntrada(caja))
        juicios_.insert(caja, Juicio{hoja.recortado(caja), acepta});
}

// Takes the Salida built so far by value so the writes already made stay in its Reaccion while the
// refusal and focus are added.
Salida SalidasHoja::fallo(Hoja& hoja, int caja, const QString& que, bool siHabilitada, Salida s)
{
    reglas_.prompter().error(QStringLiteral("No se pudo consultar ") + que + QStringLiteral(", verifique por favor....."),
                             kTituloHoja);
    s.acepta = false;
    s.foco = Foco{Caja::txt(caja), siHabilitada};
    juzga(hoja, caja, false);
    return s;
}

Salida SalidasHoja::saleFecha(Hoja& hoja, int indice)
{
    Salida s;
    // Only the admission (0) and discharge (2) masks are checked, and an empty mask passes
    // untouched.
    if ((indice != 0 && indice != 2) || hoja.fechaVacia(indice))
        return s;
    ui::Prompter& prompter = reglas_.prompter();
    // Each refusal shows an informational message and asks for the focus on the given mask if it
    // is enabled; the discharge checks may point back at mask 0.
    const auto rechaza = [&](const QString& mensaje, int caja) {
        prompter.informa(mensaje, kTituloHoja);
        s.acepta = false;
        s.foco = Foco{Caja::msk(caja), true};
        return s;
    };
    const QString texto = hoja.msk(indice);
    const std::optional<QDate> fecha = db::leeFecha(texto);
    // Both the UI check and the parser must accept the text; either failing gives the same
    // message.
    if (!ui::ValidaFecha(texto, prompter) || !fecha)
        return rechaza(QStringLiteral("La Fecha no es valida, verifique por favor...."), indice);
    const QDate hoy = reglas_.hoy();
    if (indice == 0) {
        if (*fecha > hoy)
            return rechaza(QStringLiteral("La Fecha de Ingreso no puede ser mayor a la Fecha Actual, verifique por favor...."),
                           0);
        return s;
    }
    // A statistical year that is no number ends the check silently; the
    // whole-record validation refuses such a sheet with its error.
    const std::optional<long long> ano = entero(reglas_.estado().AnoActual);
    if (!ano)
        return s;
    // For a statistical year N the discharge must fall from 26 December of N-1 through 25 December
    // of N, so a discharge on 27 December of N-1 already belongs to year N and one on 26 December
    // of N is refused.
    const QDate desde(static_cast<int>(*ano) - 1, 12, 26);
    const QDate hasta(static_cast<int>(*ano), 12, 25);
    if (*fecha < desde || *fecha > hasta)
        return rechaza(QStringLiteral("La Fecha de Alta debe ser del año estadistico en curso...."), 2);
    if (*fecha > hoy)
        return rechaza(QStringLiteral("La Fecha de Alta no puede ser mayor a la Fecha Actual, verifique por favor...."), 2);
    // Admission after discharge is refused with the focus on the admission mask; an admission that
    // does not parse skips this test.
    if (!hoja.fechaVacia(0)) {
        const std::optional<QDate> ingreso = db::leeFecha(hoja.msk(0));
        if (ingreso && *fecha < *ingreso)
            return rechaza(
                QStringLiteral("La Fecha de Ingreso no puede ser mayor a la Fecha de Alta, verifique por favor...."), 0);
    }
    const QString antes = hoja.txt(35);
    // Box 35 is reported only when recomputing the statistical month actually changed its text.
    reglas_.AsignaMesEstadistico(hoja, texto);
    if (hoja.txt(35) != antes)
        s.reaccion.cajas.push_back(35);
    return s;
}

Salida SalidasHoja::validaUnidadEdad(Hoja& hoja)
{
    Salida s;
    // Outside adding or changing a sheet the age check does not run.
    if (!hoja.bAlta && !hoja.bCambio)
        return s;
    // The copy is compared after the check so only boxes 8, 20, 21 and 30 whose text or enabled
    // state changed are reported; acepta is never cleared here, matching the header's promise that
    // the focus leaves regardless.
    const Hoja antes = hoja;
    const Veredicto v = reglas_.ValidaEdad(hoja);
    if (v.foco)
        s.foco = Foco{*v.foco, false};
    for (int i : {8, 20, 21, 30})
        if (antes.txt(i) != hoja.txt(i) || antes.habilitada(i) != hoja.habilitada(i))
            s.reaccion.cajas.push_back(i);
    return s;
}

Salida SalidasHoja::saleCaja(Hoja& hoja, int indice)
{
    Salida s;
    switch (indice) {
    case 0:
    case 65:
        return hoja.vacia(indice) ? s : cedula(hoja, indice);
    case 2: {
        if (hoja.vacia(2)) {
            reaccion_.escribe(hoja, 4, QString(), s.reaccion);
            return s;
        }
        // A one-character entry is padded to two, which ends the typed edit.
        if (hoja.txt(2).size() == 1)
            s.finTecleo = true;
        reaccion_.escribe(hoja, 2, conCeros(hoja.txt(2), 2), s.reaccion);
        const lookups::Descripcion estado = lookups::BuscaDescEstado(reglas_.estado().cnBase, conCeros(hoja.txt(2), 2));
        // A failed state lookup refuses box 2; an unknown state clears box 4, and a known one
        // refreshes label 26 from the state and box 4.
        if (estado.fallo())
            return fallo(hoja, 2, QStringLiteral("el catálogo de Estados"), true, s);
        if (estado.inexistente()) {
            reaccion_.escribe(hoja, 4, QString(), s.reaccion);
        } else if (!hoja.vacia(4)) {
            const lookups::Descripcion mpo = lookups::BuscaDescMpo(reglas_.estado().cnBase, hoja.txt(2), hoja.txt(4));
            hoja.lblDatos[26] = mpo.texto;
            s.reaccion.etiquetas.push_back(26);
        }
        return s;
    }
    case 4:
        if (!hoja.vacia(4))
            reaccion_.escribe(hoja, 4, conCeros(hoja.txt(4), 3), s.reaccion);
        return s;
    case 6:
        // A value that reads as zero is left as typed and does not end the typed edit.
        if (!hoja.vacia(6) && valor(hoja.txt(6)) != 0) {
            s.finTecleo = true;
            reaccion_.escribe(hoja, 6, conCeros(hoja.txt(6), 8), s.reaccion);
        }
        return s;
    case 8: {
        if (hoja.vacia(8)) {
            // An empty age is filled from the unit in box 10: units 0 to 2 get two nines, unit 3
            // three nines, any other unit leaves it empty before the age check.
            const QString unidad = hoja.recortado(10);
            if (unidad == QLatin1String("0") || unidad == QLatin1String("1") || unidad == QLatin1String("2"))
                reaccion_.escribe(hoja, 8, QStringLiteral("99"), s.reaccion);
            else if (unidad == QLatin1String("3"))
                reaccion_.escribe(hoja, 8, QStringLiteral("999"), s.reaccion);
        }
        const Hoja antes = hoja;
        const Veredicto v = reglas_.ValidaEdad(hoja);
        for (int i : {8, 20, 21, 30})
            if (antes.txt(i) != hoja.txt(i) || antes.habilitada(i) != hoja.habilitada(i))
                s.reaccion.cajas.push_back(i);
        s.acepta = v.acepta;
        if (v.foco)
            s.foco = Foco{*v.foco, false};
        return s;
    }
    case 12:
        return certificado(hoja);
    case 13:
    case 28:
        return afiliacion(hoja, indice);
    case 15:
        // Any value under ten characters is refused before ValidaCurp runs; the focus goes to box
        // 15 unconditionally.
        if (!hoja.vacia(15) && (hoja.txt(15).size() < 10 || !reglas_.ValidaCurp(hoja.txt(15)))) {
            reglas_.prompter().aviso(QStringLiteral("La CURP no es correcta, verifique por favor.....\n\n"),
                                     kTituloPrograma, ui::Prompter::Icono::Ninguno);
            return rechazo(15, false);
        }
        return s;
    case 17: {
        if (hoja.vacia(17))
            return s;
        const QString antes = hoja.txt(17);
        // The call returns true when it refuses; label 11 is reported either way since the check
        // may have rewritten it.
        const bool rechazado = reglas_.ValidaDiagnostico(hoja, 17, 11, kCampoSelProcedimiento);
        // A code chosen in the pick list replaced the box's text.
        if (hoja.txt(17) != antes)
            s.reaccion.cajas.push_back(17);
        s.reaccion.etiquetas.push_back(11);
        juzga(hoja, 17, !rechazado);
        if (rechazado) {
            Salida r = rechazo(17, true);
            r.reaccion = s.reaccion;
            return r;
        }
        return s;
    }
    case 18:
        return hoja.vacia(18) ? s : medicamento(hoja);
    case 22:
    case 31:
        return hoja.vacia(indice) ? s : causa(hoja, indice);
    case 24:
    case 25:
    case 26:
    case 27: {
        // Any of boxes 24 to 27 recomputes box 19 from all of them, and box 19 is reported only if
        // its text changed.
        const QString antes = hoja.txt(19);
        if (const std::optional<Caja> foco = reglas_.AsignaHorasEstancia(hoja))
            s.foco = Foco{*foco, true};
        if (hoja.txt(19) != antes)
            s.reaccion.cajas.push_back(19);
        return s;
    }
    default:
        return s;
    }
}

Salida SalidasHoja::cedula(Hoja& hoja, int caja)
{
    Salida s;
    ui::Prompter& prompter = reglas_.prompter();
    db::Database& db = reglas_.estado().cnBase;
    // The trimmed value is left-padded with zeros to 15 characters, so 123 becomes twelve zeros
    // followed by 123.
    const QString cedula = hoja.recortado(caja).rightJustified(15, QLatin1Char('0'));
    reaccion_.escribe(hoja, caja, cedula, s.reaccion);
    reaccion_.escribe(hoja, 5, hoja.recortado(5), s.reaccion);
    try {
        // The unit in box 5 must exist in CATNOVEK before the doctor is looked up, so an unknown
        // unit gives its own message rather than a missing-doctor one.
        if (!db.exists(QStringLiteral("SELECT 1 FROM CATNOVEK WHERE NOVEK = ? LIMIT 1"), {hoja.recortado(5)})) {
            prompter.beep();
            prompter.informa(QStringLiteral("No se puede validar la cédula del Médico porque la NOVEK de la Unidad no es "
                                            "valida, verifique por favor........"),
                             kTituloHoja);
            juzga(hoja, caja, false);
            Salida r = rechazo(caja, true);
            r.reaccion = s.reaccion;
            return r;
        }
        if (!db.exists(QStringLiteral("SELECT 1 FROM Medicos WHERE NOVEK = ? AND CEDULA = ? LIMIT 1"),
                       {hoja.recortado(5), hoja.recortado(caja)})) {
            prompter.beep();
            prompter.informa(QStringLiteral("El Medico no se encuentra en el catalogo de medicos, verifique por favor....."),
                             kTituloHoja);
            juzga(hoja, caja, false);
            Salida r = rechazo(caja, true);
            r.reaccion = s.reaccion;
            return r;
        }
    } catch (const db::DbError&) {
        return fallo(hoja, caja, QStringLiteral("el catálogo de Médicos"), true, s);
    }
    juzga(hoja, caja, true);
    return s;
}

Salida SalidasHoja::certificado(Hoja& hoja)
{
    Salida s;
    ui::Prompter& prompter = reglas_.prompter();
    const QString folio = hoja.recortado(12);
    // This value is accepted with no further check and is not padded or looked up.
    if (folio == QLatin1String("999999999"))
        return s;
    if (folio.isEmpty()) {
        prompter.informa(QStringLiteral("No ha capturado el certificado de defunción, verifique por favor...."), kTituloHoja);
        // An empty or malformed folio refuses with the focus forced, while the duplicate and
        // lookup refusals below ask for it only if the box is enabled.
        return rechazo(12, false);
    }
    if (!reglas_.ValidaCertificadoDefun(folio)) {
        prompter.informa(QStringLiteral("Folio de defunción incorrecto, verifique por favor...."), kTituloHoja);
        return rechazo(12, false);
    }
    // Other deaths only: the sheet's own stored row does not count. (The
    // whole-record validation counts every other sheet, whatever its destination.)
    const QString nueve = conCeros(hoja.txt(12), 9);
    const std::optional<QDate> alta = db::leeFecha(hoja.msk(2));
    bool existe = false;
    try {
        existe = reglas_.estado().cnBase.exists(
            QStringLiteral("SELECT 1 FROM VELMORIAS WHERE trim(CERTIFICADO) = ? AND ENVIADOA = '5' "
                           "AND trim(CERTIFICADO) <> '999999999' AND (NOVEK <> ? OR FOLIO <> ? OR FECHAALTA <> ?) LIMIT 1"),
            {nueve, hoja.txt(5), conCeros(hoja.txt(6), 8), alta ? db::aIso(*alta) : hoja.msk(2)});
    } catch (const db::DbError&) {
        return fallo(hoja, 12, QStringLiteral("los Folios de Defunción"), true, s);
    }
    if (existe) {
        prompter.informa(QStringLiteral("El Folio de Defunción ya existe, verifique por favor...."), kTituloHoja);
        return rechazo(12, true);
    }
    // Only a folio that passed every test is written back, padded to nine characters.
    reaccion_.escribe(hoja, 12, nueve, s.reaccion);
    return s;
}

Salida SalidasHoja::afiliacion(Hoja& hoja, int caja)
{
    Salida s;
    // The check applies only when box 11 holds "8" and at least one of boxes 28 and 13 has text.
    if (hoja.txt(11) != QLatin1String("8") || (hoja.vacia(28) && hoja.vacia(13)))
        return s;
    const int numero = static_cast<int>(hoja.recortado(28).size());
    const int digitos = static_cast<int>(hoja.recortado(13).size());
    const auto sinNumero = [&] {
        reaccion_.escribe(hoja, 28, QStringLiteral("9999999999"), s.reaccion);
        reaccion_.escribe(hoja, 13, QStringLiteral("99"), s.reaccion);
    };
    ui::Prompter& prompter = reglas_.prompter();
    if (caja == 28) {
        // Leaving box 28 objects to a number of one to nine characters, or to an empty number
        // while box 13 has text; ten or more characters, or both empty, pass.
        const bool mal = (numero >= 1 && numero <= 9) || (numero == 0 && digitos > 0);
        if (!mal)
            return s;
        // The focus went back to the number before the question.
        s.foco = Foco{Caja::txt(28), false};
        // A yes answer refuses and keeps the focus on box 28; a no answer fills both boxes and the
        // focus still returns to box 28.
        if (prompter.consulta(kAfiliacion, kTituloHoja, ui::Prompter::Icono::Ninguno)) {
            s.acepta = false;
            return s;
        }
        sinNumero();
        return s;
    }
    // Leaving box 13 passes only when it has at least two characters and box 28 at least ten.
    if (digitos >= 2 && numero >= 10)
        return s;
    if (prompter.consulta(kAfiliacion, kTituloHoja, ui::Prompter::Icono::Ninguno)) {
        s.acepta = false;
        // The focus goes to the box that is short, box 28 when both are: number 10 long with one
        // digit in box 13 sends it to box 13.
        const int destino = (numero < 10 && digitos < 2) ? 28 : digitos < 2 ? 13 : 28;
        s.foco = Foco{Caja::txt(destino), false};
        return s;
    }
    sinNumero();
    return s;
}

Salida SalidasHoja::causa(Hoja& hoja, int caja)
{
    Salida s;
    if (!reglas_.ValidaCausa(hoja, hoja.recortado(caja), caja)) {
        reglas_.prompter().beep();
        juzga(hoja, caja, false);
        s = rechazo(caja, true);
        // The refusal also opens the ICD-10 picker, target 110 for box 22 and 120 for box 31.
        s.listaDet = caja == 22 ? 110 : 120;
        return s;
    }
    juzga(hoja, caja, true);
    const Hoja antes = hoja;
    // An accepted cause may change boxes 20, 21 and 30, which are reported by comparing against
    // the copy.
    reglas_.ValidaIRAEDA(hoja);
    for (int i : {20, 21, 30})
        if (antes.txt(i) != hoja.txt(i) || antes.habilitada(i) != hoja.habilitada(i))
            s.reaccion.cajas.push_back(i);
    return s;
}

Salida SalidasHoja::medicamento(Hoja& hoja)
{
    Salida s;
    // The trimmed value is written first so a refusal still repaints box 18.
    reaccion_.escribe(hoja, 18, hoja.recortado(18), s.reaccion);
    bool existe = false;
    try {
        existe = reglas_.estado().cnBase.exists(QStringLiteral("SELECT 1 FROM CatMedicamento WHERE IdMedicamento = ? LIMIT 1"),
                                                {hoja.txt(18)});
    } catch (const db::DbError&) {
        return fallo(hoja, 18, QStringLiteral("el catálogo de Medicamentos"), true, s);
    }
    if (!existe) {
        reglas_.prompter().beep();
        reglas_.prompter().informa(QStringLiteral("El Medicamento no es correcto, verifique por favor....."), kTituloHoja);
        juzga(hoja, 18, false);
        Salida r = rechazo(18, true);
        r.reaccion = s.reaccion;
        return r;
    }
    juzga(hoja, 18, true);
    return s;
}

} // namespace vel::capture
