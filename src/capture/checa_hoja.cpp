/*
 * Steps 21 to 49 of the whole-record validation: patient name, CURP, age, sex, residence,
 * entitlement, type, reason, destination, death certificate, conditions, under-five answers and
 * forbidden procedure combinations. It runs on the same Validador after cabecera passed, so it
 * relies on the trimmed unit key, the padded folio and a readable discharge date. Several steps
 * ask a question instead of refusing outright and then clear or fill boxes according to the
 * answer. Small helpers search the procedures and conditions lists, comparing codes without regard
 * to case.
 */
#include "capture/checa_interno.h"

#include "capture/campos.h"
#include "capture/conversiones.h"
#include "capture/taspels.h"
#include "db/database.h"
#include "db/fechas.h"
#include "db/program_state.h"
#include "ui/prompter.h"

#include <algorithm>

namespace vel::capture::detalle {

namespace {

// The title of the few messages the sheet shows under the program's name.
const QString kTituloPrograma = QStringLiteral("VELMORIAS");

// Codes in the lists compare as the work tables' columns do: without regard to case.
bool igual(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when any procedure row holds any of the given codes; an empty code list never matches.
bool hayProcedimiento(const Hoja& h, const QStringList& codigos)
{
    return std::any_of(h.procedimientos.begin(), h.procedimientos.end(), [&](const RenglonProcedimiento& r) {
        return std::any_of(codigos.begin(), codigos.end(), [&](const QString& c) { return igual(r.PROCEDIMIENTO, c); });
    });
}

// A group is the first three characters of the code: "5411" falls in group 541.
bool hayGrupoProcedimiento(const Hoja& h, const QString& grupo)
{
    return std::any_of(h.procedimientos.begin(), h.procedimientos.end(),
                       [&](const RenglonProcedimiento& r) { return igual(r.PROCEDIMIENTO.left(3), grupo); });
}

bool hayAfeccion(const Hoja& h, const QString& codigo)
{
    // Only the conditions list is searched; the principal condition in box 31 is looked at
    // separately where a rule needs it.
    return std::any_of(h.afecciones.begin(), h.afecciones.end(),
                       [&](const RenglonAfeccion& r) { return igual(r.AFECCION, codigo); });
}

// Procedures that may not be recorded with a laparotomy (group 541), in the
// order they are reported.
struct Excluido {
    // Any one of these codes triggers the exclusion.
    QStringList codigos;
    // The tail of the refusal message, read as UTF-8.
    const char* texto;
};
// The entries are tried in this order, and only the first one found is reported.
const Excluido kExcluidosLaparotomia[] = {
    {{QStringLiteral("6839")}, "el procedimiento médico 6839, verifique por favor...."},
    {{QStringLiteral("6849")}, "el procedimiento médico 6849, verifique por favor...."},
    {{QStringLiteral("4709")}, "el procedimiento médico 4709, verifique por favor...."},
    {{QStringLiteral("5121"), QStringLiteral("5122")}, "los procedimientos  5121 ó 5122, verifique por favor...."},
};

} // namespace

bool Validador::hojaClinica()
{
    paso = 21;
    if (h.vacia(59))
        return rechazaHoja(QStringLiteral("No ha capturado el Apellido Paterno, verifique por favor....."), true, Caja::txt(59));
    paso = 22;
    if (h.vacia(60))
        return rechazaHoja(QStringLiteral("No ha capturado el Apellido Materno, verifique por favor....."), true, Caja::txt(60));
    paso = 23;
    if (h.vacia(61))
        return rechazaHoja(QStringLiteral("No ha capturado el Nombre del paciente, verifique por favor....."), true,
                           Caja::txt(61));

    paso = 24;
    // An empty CURP is allowed only if the clerk confirms it; declining refuses with the focus on
    // box 15, the beep already sounded.
    if (h.vacia(15)) {
        prompter.beep();
        const QString pregunta = QStringLiteral("No ha capturado la CURP\n¿Esta seguro de no contar con este dato?");
        if (!prompter.consulta(pregunta, kTituloHoja, ui::Prompter::Icono::Ninguno))
            return rechazaTrasPregunta(pregunta, true, Caja::txt(15));
    }
    paso = 25;
    // A filled CURP must start with four letters and six digits. The refusal is written out here
    // because it uses the program's title and a warning box without a beep.
    if (!h.vacia(15) && !ValidaCurp(h.txt(15))) {
        const QString mensaje = QStringLiteral("La CURP no es correcta, verifique por favor.....\n\n");
        prompter.aviso(mensaje, kTituloPrograma, ui::Prompter::Icono::Ninguno);
        h.fraDatos[1] = true;
        resultado = {true, paso, mensaje, false, Caja::txt(15)};
        return true;
    }

    paso = 26;
    if (h.vacia(8))
        return rechazaHoja(QStringLiteral("No ha capturado la Edad, verifique por favor...."), true, Caja::txt(8));
    paso = 27;
    if (h.vacia(10))
        return rechazaHoja(QStringLiteral("No ha capturado la Clave de Edad, verifique por favor...."), true, Caja::txt(10));
    paso = 28;
    // An age that is no whole number (a stored or received sheet) cannot be
    // judged against its unit nor against the conditions' limits.
    if (!enteroCorto(h.txt(8)))
        return rechazaHoja(QStringLiteral("La Edad debe ser un número entero, verifique por favor...."), true,
                           Caja::txt(8));
    // The age check speaks and asks for the focus itself.
    const Veredicto edad = ValidaEdad(h, prompter);
    if (!edad.acepta) {
        h.fraDatos[1] = true;
        // Of its refusals only the one of an age of 0 beeps.
        resultado = {true, paso, QString(), enteroCorto(h.txt(8)) == 0, edad.foco};
        return true;
    }
    paso = 29;
    {
        // The unit must be a number, otherwise the step throws.
        const auto unidad = entero(h.recortado(10));
        if (!unidad)
            throw ErrorValidacion(QStringLiteral("La clave de edad \"%1\" no es un número.").arg(h.txt(10)).toStdString());
        const long long valorEdad = valor(h.txt(8));
        // Age 99 with units 0 to 2, or 999 with units 3 or 9, stands for an unknown age. Example:
        // unit 3 with 999 asks; declining clears both boxes so the clerk types them again.
        const bool noRegistrada = ((*unidad == 0 || *unidad == 1 || *unidad == 2) && valorEdad == 99) ||
                                  ((*unidad == 3 || *unidad == 9) && valorEdad == 999);
        if (noRegistrada) {
            const QString pregunta = QStringLiteral("¿Está seguro de no conocer la EDAD del paciente?");
            if (!prompter.pregunta(pregunta, kTituloHoja)) {
                h.txt(8).clear();
                h.txt(10).clear();
                return rechazaTrasPregunta(pregunta, false, Caja::txt(8));
            }
        }
    }

    paso = 30;
    if (h.vacia(62))
        return rechazaHoja(QStringLiteral("No ha capturado el Sexo, verifique por favor...."), true, Caja::txt(62));
    paso = 31;
    // valor reads "9" and "09" alike, so either one asks.
    if (valor(h.txt(62)) == 9) {
        const QString pregunta = QStringLiteral("¿Está seguro de no conocer el SEXO del paciente?");
        if (!prompter.pregunta(pregunta, kTituloHoja)) {
            h.txt(62).clear();
            return rechazaTrasPregunta(pregunta, false, Caja::txt(62));
        }
    }

    paso = 32;
    if (h.vacia(2))
        return rechazaHoja(QStringLiteral("No ha capturado el Estado de Residencia, verifique por favor...."), true,
                           Caja::txt(2));
    paso = 33;
    // The state is padded to two digits ("9" becomes "09") before the catalogue lookup and stored
    // that way.
    h.txt(2) = conCeros(h.txt(2), 2);
    if (h.vacia(2) || exige(lookups::BuscaDescEstado(db, h.txt(2)), QStringLiteral("CATESTADOS")).inexistente())
        return rechazaHoja(QStringLiteral("La Entidad no es correcta, verifique por favor...."), true, Caja::txt(2));
    paso = 34;
    // The municipality is padded to three digits only when filled, then looked up under the state;
    // an empty box is refused.
    if (!h.vacia(4))
        h.txt(4) = conCeros(h.txt(4), 3);
    if (h.vacia(4) || exige(lookups::BuscaDescMpo(db, h.txt(2), h.txt(4)), QStringLiteral("CATMPO")).inexistente())
        return rechazaHoja(QStringLiteral("El Municipio no es correcto, verifique por favor...."), true, Caja::txt(4));

    paso = 35;
    if (h.vacia(11))
        return rechazaHoja(QStringLiteral("No ha capturado la Derechohabiencia, verifique por favor...."), true,
                           Caja::txt(11));
    paso = 36;
    // Only the exact text "8". The number in box 28 needs at least 10 characters and box 13 at
    // least 2, both trimmed. A clerk who says the number exists is sent to box 28 when it is
    // short, otherwise to box 13.
    if (h.txt(11) == QLatin1String("8")) {
        const bool numeroCorto = h.recortado(28).size() < 10;
        if (numeroCorto || h.recortado(13).size() < 2) {
            prompter.beep();
            const QString pregunta = QStringLiteral("El número de afiliación al KALVITRA, no es correcto, verifique por "
                                                    "favor.....\n\n¿Cuenta con el número de afiliación?");
            if (prompter.consulta(pregunta, kTituloHoja, ui::Prompter::Icono::Ninguno))
                return rechazaTrasPregunta(pregunta, true, Caja::txt(numeroCorto ? 28 : 13));
            // No number: the values that stand for it.
            h.txt(28) = QStringLiteral("9999999999");
            h.txt(13) = QStringLiteral("99");
        }
    }

    paso = 37;
    if (h.vacia(3))
        return rechazaHoja(QStringLiteral("No ha capturado el Tipo de Velmoria , verifique por favor...."), true,
                           Caja::txt(3));
    // Type 3 skips the reason and the bed type (steps 38 and 39).
    if (h.recortado(3) != QLatin1String("3")) {
        paso = 38;
        if (h.vacia(14))
            return rechazaHoja(QStringLiteral("No ha capturado el Motivo de la Atención, verifique por favor...."), true,
                               Caja::txt(14));
        // Reason 3 is for women only; reason 4 for those up to 18 years.
        if (h.recortado(14) == QLatin1String("3") && h.recortado(62) != QLatin1String("2"))
            return rechazaHoja(QStringLiteral("Motivo de la Atención, no corresponde con el sexo verifique por favor...."),
                               true, Caja::txt(14));
        // Reason 4 is refused only for an age unit of "3" with an age above 18; ages in other
        // units pass.
        if (h.recortado(14) == QLatin1String("4") && h.recortado(10) == QLatin1String("3") && valor(h.recortado(8)) > 18)
            return rechazaHoja(QStringLiteral("Motivo de la Atención, no corresponde con la edad verifique por favor...."),
                               true, Caja::txt(14));
        paso = 39;
        if (h.vacia(29))
            return rechazaHoja(QStringLiteral("No ha capturado el Tipo de Cama, verifique por favor...."), true,
                               Caja::txt(29));
    }

    paso = 40;
    if (h.vacia(23))
        return rechazaHoja(QStringLiteral("No ha capturado Enviado A , verifique por favor...."), true, Caja::txt(23));
    // Only the exact text "5" counts as a death, which opens steps 41 and 42.
    const bool defuncion = h.txt(23) == QLatin1String("5");
    paso = 41;
    if (defuncion && h.vacia(1))
        return rechazaHoja(QStringLiteral("No ha capturado MP , verifique por favor...."), true, Caja::txt(1));
    paso = 42;
    // A certificate folio is required only when box 1 holds "2".
    if (defuncion && h.recortado(1) == QLatin1String("2")) {
        if (h.vacia(12))
            return rechazaHoja(
                QStringLiteral("No ha capturado el folio del Certificado de Defunción, verifique por favor...."), false,
                Caja::txt(12));
        // "999999999" skips both the folio check and the duplicate search.
        if (h.recortado(12) != QLatin1String("999999999")) {
            if (!ValidaCertificadoDefun(h.txt(12), hoy))
                return rechazaHoja(
                    QStringLiteral("Folio del Certificado de Defunción es incorrecto, verifique por favor...."), false,
                    Caja::txt(12));
            // Every other stored sheet counts, whatever its destination.
            const QString folio = conCeros(h.txt(12), 9);
            if (db.exists(QStringLiteral("SELECT 1 FROM VELMORIAS WHERE trim(CERTIFICADO) = ? "
                                         "AND (NOVEK <> ? OR FOLIO <> ? OR FECHAALTA <> ?) LIMIT 1"),
                          {folio, h.txt(5), h.recortado(6), db::aIso(fecha(2))}))
                return rechazaHoja(
                    QStringLiteral("El Folio del Certificado de Defunción ya existe, verifique por favor...."), false,
                    Caja::txt(12));
            // The padded folio is written back only after the duplicate search passed.
            h.txt(12) = folio;
        }
    }

    paso = 43;
    // At least one condition row is required; the focus goes to box 22.
    if (h.afecciones.empty())
        return rechazaHoja(QStringLiteral("No ha capturado las Causas de Comorbilidad, verifique por favor...."), true,
                           Caja::txt(22));
    paso = 44;
    // Index 28: the general rules for a principal condition, without the
    // rules of the box itself. The cause check speaks for itself; the beep follows.
    if (!ValidaCausa(db, prompter, h, h.recortado(31), 28)) {
        prompter.beep();
        h.fraDatos[1] = true;
        resultado = {true, paso, QString(), true, Caja::txt(31)};
        return true;
    }

    paso = 45;
    // Box 20 is required only while enabled, and ValidaIRAEDA enables it for patients under five.
    if (h.habilitada(20) && h.vacia(20))
        return rechazaHoja(
            QStringLiteral("No ha contestado ¿IRA Sintomática o uso Antibiótico? , verifique por favor...."), true,
            Caja::txt(20));
    paso = 46;
    // Boxes 21 and 30 open together, so both are required whenever box 21 is enabled.
    if (h.habilitada(21)) {
        if (h.vacia(21))
            return rechazaHoja(QStringLiteral("No ha capturado el Plan, verifique por favor...."), true, Caja::txt(21));
        if (h.vacia(30))
            return rechazaHoja(QStringLiteral("No ha capturado el Número de Sobres, verifique por favor...."), true,
                               Caja::txt(30));
    }

    paso = 47;
    // With any code of group 541, the first entry of kExcluidosLaparotomia found in the list
    // refuses; the focus goes to the procedure entry box 17.
    if (hayGrupoProcedimiento(h, QStringLiteral("541"))) {
        for (const Excluido& e : kExcluidosLaparotomia)
            if (hayProcedimiento(h, e.codigos))
                return rechazaHoja(QStringLiteral("Los procedimientos médicos del grupo 541 (Laparotomías) no se puede "
                                                  "combinar con ") +
                                       QString::fromUtf8(e.texto),
                                   true, Caja::txt(17));
    }
    paso = 48;
    // Any code of group 697 together with 6632 or 6639 refuses.
    if (hayGrupoProcedimiento(h, QStringLiteral("697")) &&
        hayProcedimiento(h, {QStringLiteral("6632"), QStringLiteral("6639")}))
        return rechazaHoja(QStringLiteral("El procedimiento médico 697X (Inserción de dispositivo intrauterino) no se "
                                          "puede combinar con los procedimientos médicos 6632 y 6639 (OTB's), verifique "
                                          "por favor...."),
                           true, Caja::txt(17));
    paso = 49;
    // Z301 and Z302 count whether they appear as the principal condition in box 31 or in the
    // conditions list.
    const bool z301 = h.txt(31) == QLatin1String("Z301") || hayAfeccion(h, QStringLiteral("Z301"));
    const bool z302 = h.txt(31) == QLatin1String("Z302") || hayAfeccion(h, QStringLiteral("Z302"));
    if (z301 && z302)
        return rechazaHoja(QStringLiteral("La afección Z301 y la afección Z302 no se pueden capturar en un mismo registro, "
                                          "verifique por favor...."),
                           true, Caja::txt(22));
    // A pass leaves `paso` at 0, as Verificacion expects; `resultado` is not touched.
    paso = 0;
    return false;
}

} // namespace vel::capture::detalle
