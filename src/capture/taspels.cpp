/*
 * Checks diagnosis and procedure codes against their catalogues for a patient's sex and age, and
 * provides the catalogue descriptions and statistical-month text used by the capture sheet.
 * ValidaCIE10 and ValidaCIE9MC each read one catalogue row and walk a fixed order of tests,
 * returning the first verdict that fails. ValidaCausa wraps the ICD-10 verdict with the sheet's
 * own format rules, relaxes it for incomplete patient data or the conditions list, asks about
 * eradicated causes and shows one message per verdict. Age limits on both catalogues are compared
 * as a unit first and a number second, using 9 on the unit scale as "no limit".
 */
#include "capture/taspels.h"

#include "capture/conversiones.h"
#include "capture/hoja.h"
#include "db/database.h"
#include "db/fechas.h"
#include "ui/prompter.h"

namespace vel::capture {

namespace {

// Catalogue flags count trimmed and in either case ("T", "t ").
bool marcada(const QVariant& v, const QString& marca)
{
    // Null or non-text values read as an empty string and so never match a flag.
    return v.toString().trimmed().compare(marca, Qt::CaseInsensitive) == 0;
}

// The unit letter that ends an ICD-10 age limit, on the sheet's scale of age
// units; any other letter means no limit on that side.
int unidadDeLetra(const QString& limite)
{
    // A limit like 028D has unit 1 and the number read from its first three characters, 28.
    const QString letra = limite.right(1);
    if (letra == QLatin1String("H"))
        return 0;
    if (letra == QLatin1String("D"))
        return 1;
    if (letra == QLatin1String("M"))
        return 2;
    if (letra == QLatin1String("A"))
        return 3;
    return 9;
}

// The unit column of a CATCIE9MC age limit: blank means no limit.
int unidadDeProcedimiento(const QVariant& v)
{
    // Null and blank both map to 9; a value that is not a number also becomes 9, so it sets no
    // limit.
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return 9;
    const auto u = entero(v.toString());
    return u ? static_cast<int>(*u) : 9;
}

} // namespace

Paciente Paciente::deHoja(const Hoja& hoja)
{
    // Sex, age unit and age come from boxes 62, 10 and 8; each stays empty when its box does not
    // read as a number.
    return {enteroCorto(hoja.txt(62)), enteroCorto(hoja.txt(10)), enteroCorto(hoja.txt(8))};
}

VeredictoCIE10 ValidaCIE10(db::Database& db, const QString& causa, const Paciente& paciente)
{
    db::RowSet rs;
    try {
        rs = db.rows(QStringLiteral("SELECT LSEX, LINF, LSUP, NO_APH, ERRAD, ACTUALIZAC FROM CATCIE10 "
                                    "WHERE CAUSA = ? LIMIT 1"),
                     {causa.trimmed()});
    } catch (const std::exception&) {
        // Any exception from the query is reported as a failed lookup, not as an unknown code.
        return VeredictoCIE10::Fallo;
    }
    if (rs.empty())
        return VeredictoCIE10::Inexistente;
    // A withdrawn code is reported before sex and age are considered.
    if (marcada(rs.value(0, 5), QStringLiteral("B")))
        return VeredictoCIE10::Baja;

    if (paciente.sexo) {
        const QString lsex = rs.text(0, 0).trimmed();
        // LSEX 1 refuses sex 2 and LSEX 2 refuses sex 1; any other LSEX or patient sex passes.
        if ((lsex == QLatin1String("1") && *paciente.sexo == 2) || (lsex == QLatin1String("2") && *paciente.sexo == 1))
            return VeredictoCIE10::Sexo;
    }

    if (paciente.unidad && paciente.edad) {
        const int unidad = *paciente.unidad;
        const int edad = *paciente.edad;
        const QString linf = rs.text(0, 1).trimmed();
        const int unidadInf = unidadDeLetra(linf);
        // A lower unit fails outright and the same unit compares the numbers: with LINF 028D a
        // patient aged 10 on unit 1 fails, while one on unit 2 passes whatever the age.
        if (unidadInf != 9 && (unidad < unidadInf || (unidad == unidadInf && edad < valor(linf.left(3)))))
            return VeredictoCIE10::Edad;
        // Unit 9 (not specified) lies above every limit unit.
        const QString lsup = rs.text(0, 2).trimmed();
        const int unidadSup = unidadDeLetra(lsup);
        if (unidadSup != 9 && (unidad > unidadSup || (unidad == unidadSup && edad > valor(lsup.left(3)))))
            return VeredictoCIE10::Edad;
    }

    // The principal-use and eradicated flags are tested only after sex and age have passed, so a
    // code failing both gets only the earlier verdict.
    if (marcada(rs.value(0, 3), QStringLiteral("T")))
        return VeredictoCIE10::NoPrincipal;
    if (marcada(rs.value(0, 4), QStringLiteral("T")))
        return VeredictoCIE10::Erradicada;
    return VeredictoCIE10::Aceptable;
}

VeredictoCIE10 ValidaCIE10(db::Database& db, const QString& causa, int sexo, int unidad, int edad)
{
    // Wraps the plain integers into a Paciente whose three values are all present, so every test
    // applies.
    return ValidaCIE10(db, causa, Paciente{sexo, unidad, edad});
}

VeredictoCIE9MC ValidaCIE9MC(db::Database& db, const QString& procedimiento, int sexo, int unidad, int edad)
{
    db::RowSet rs;
    try {
        rs = db.rows(QStringLiteral("SELECT CVE_EDI, EDAD_I, CVE_EDF, EDAD_F, SEXO FROM CATCIE9MC "
                                    "WHERE CVE_PROC = ? LIMIT 1"),
                     {procedimiento});
    } catch (const std::exception&) {
        return VeredictoCIE9MC::Fallo;
    }
    if (rs.empty())
        return VeredictoCIE9MC::Inexistente;

    // SEXO 0 or blank: no restriction. Any other value names the one sex
    // allowed, so sex 9 and a SEXO that is no number fail.
    const QVariant sexoProc = rs.value(0, 4);
    if (!sexoProc.isNull() && !sexoProc.toString().trimmed().isEmpty()) {
        const auto s = entero(sexoProc.toString());
        if (!s || (*s != 0 && *s != sexo))
            return VeredictoCIE9MC::Sexo;
    }

    const int unidadInf = unidadDeProcedimiento(rs.value(0, 0));
    if (unidadInf != 9) {
        // A limit unit above the patient's unit fails at once; equal units compare EDAD_I, and a
        // null EDAD_I skips that comparison.
        if (unidadInf > unidad)
            return VeredictoCIE9MC::UnidadBajoLimite;
        const QVariant edadInf = rs.value(0, 1);
        if (unidadInf == unidad && !edadInf.isNull() && valor(edadInf.toString()) > edad)
            return VeredictoCIE9MC::EdadBajoLimite;
    }
    const int unidadSup = unidadDeProcedimiento(rs.value(0, 2));
    if (unidadSup != 9) {
        // Mirrors the lower limit: a unit below the patient's fails, and equal units compare
        // EDAD_F.
        if (unidadSup < unidad)
            return VeredictoCIE9MC::UnidadSobreLimite;
        const QVariant edadSup = rs.value(0, 3);
        if (unidadSup == unidad && !edadSup.isNull() && valor(edadSup.toString()) < edad)
            return VeredictoCIE9MC::EdadSobreLimite;
    }
    return VeredictoCIE9MC::Aceptable;
}

bool ValidaCausa(db::Database& db, ui::Prompter& prompter, const Hoja& hoja, const QString& causa, int indice)
{
    const auto dice = [&](const QString& texto) { prompter.informa(texto, kTituloHoja); };

    // The format tests run before any lookup, so a short code, or one starting with V, W, X or Y,
    // never reaches the catalogue.
    if (causa.size() < 4) {
        dice(QStringLiteral("La Causa debe ser de 4 dígitos, verifique por favor....."));
        return false;
    }
    if (QStringLiteral("VWXY").contains(causa.at(0))) {
        dice(QStringLiteral("La Causa no puede iniciar con V, W, X, Y; verifique por favor....."));
        return false;
    }
    // Only the principal condition, box 31, refuses the I46 category.
    if (indice == 31 && causa.left(3) == QLatin1String("I46")) {
        dice(QStringLiteral("La Afección Principal no pueden ser I46; verifique por favor....."));
        return false;
    }

    // Until sex, unit and age all hold a number the catalogue's rules wait;
    // only a code the catalogue lacks, or has withdrawn, is refused at once.
    const Paciente paciente = Paciente::deHoja(hoja);
    VeredictoCIE10 v = ValidaCIE10(db, causa, paciente);
    // With any of sex, unit or age missing only Inexistente, Baja and Fallo survive; every other
    // verdict becomes acceptable.
    if ((!paciente.sexo || !paciente.unidad || !paciente.edad) && v != VeredictoCIE10::Inexistente &&
        v != VeredictoCIE10::Baja && v != VeredictoCIE10::Fallo)
        v = VeredictoCIE10::Aceptable;
    if (v == VeredictoCIE10::Erradicada) {
        // Declining the question refuses with no further message; accepting turns the verdict into
        // acceptable.
        if (!prompter.pregunta(QStringLiteral("Se trata de una Causa erradicada,\n¿Desea continuar?"), kTituloHoja))
            return false;
        v = VeredictoCIE10::Aceptable;
    }
    // An entry of the conditions list need not be acceptable as principal.
    if (indice == 22 && v == VeredictoCIE10::NoPrincipal)
        v = VeredictoCIE10::Aceptable;

    switch (v) {
    case VeredictoCIE10::Aceptable:
        return true;
    case VeredictoCIE10::Sexo:
        dice(QStringLiteral("La Causa ") + causa + QStringLiteral(" no es valida para el sexo del paciente, verifique por favor....."));
        return false;
    case VeredictoCIE10::Edad:
        dice(QStringLiteral("La Causa ") + causa + QStringLiteral(" no es valida para la edad, verifique por favor....."));
        return false;
    case VeredictoCIE10::NoPrincipal:
        dice(QStringLiteral("No se acepta la Causa ") + causa + QStringLiteral(" como afección principal, verifique por favor....."));
        return false;
    case VeredictoCIE10::Inexistente:
        dice(QStringLiteral(" La Causa ") + causa + QStringLiteral(" no existe en la lista detallada, verifique por favor....."));
        return false;
    case VeredictoCIE10::Baja:
        dice(QStringLiteral(" La Causa ") + causa + QStringLiteral(" es una categoría dada de baja, verifique por favor....."));
        return false;
    // Erradicada never reaches here, having been replaced above; Fallo falls through to the error
    // message below the switch.
    case VeredictoCIE10::Erradicada:
    case VeredictoCIE10::Fallo:
        break;
    }
    prompter.error(QStringLiteral("No se pudo consultar la Causa ") + causa +
                       QStringLiteral(" en la lista detallada, verifique por favor....."),
                   kTituloHoja);
    return false;
}

lookups::Descripcion DescSexo(db::Database& db, const QString& clave)
{
    return lookups::BuscaDescripcion(db, QStringLiteral("CatSexo"), {QStringLiteral("IdSexo")},
                                     QStringLiteral("DESCRIP"), {clave});
}

lookups::Descripcion DescDerHab(db::Database& db, const QString& clave)
{
    return lookups::BuscaDescripcion(db, QStringLiteral("CATDEREC"), {QStringLiteral("LLAVEDER")},
                                     QStringLiteral("DESCRIP"), {clave});
}

lookups::Descripcion DescCausa(db::Database& db, ui::Prompter& prompter, const QString& causa)
{
    // An empty code is reported as unknown without a query and without the beep.
    if (causa.trimmed().isEmpty())
        return {lookups::Descripcion::Estado::Inexistente, QString()};
    lookups::Descripcion d = lookups::BuscaDescripcion(db, QStringLiteral("CATCIE10"), {QStringLiteral("CAUSA")},
                                                       QStringLiteral("NOMBRE"), {causa});
    if (d.inexistente())
        prompter.beep();
    return d;
}

QString textoMesEstadistico(const QDate& fecha, int ano)
{
    static const char* const nombres[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO",
                                          "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    // A month below 1 from db::mesEstadistico is written as not specified; month 3 becomes "3
    // MARZO".
    const int mes = db::mesEstadistico(fecha, ano);
    if (mes < 1)
        return QStringLiteral("NO ESPECIFICADO");
    return QString::number(mes) + QLatin1Char(' ') + QLatin1String(nombres[mes - 1]);
}

bool AsignaMesEstadistico(Hoja& hoja, const QDate& fecha, const QString& anoActual)
{
    const auto ano = entero(anoActual);
    // A statistical year that is not a number leaves box 35 as it was and returns false.
    if (!ano)
        return false;
    hoja.txt(35) = textoMesEstadistico(fecha, static_cast<int>(*ano));
    return true;
}

int numeroMesEstadistico(const QString& textoCaja35)
{
    // Reads the month back from the first two characters of box 35, so the text written for month
    // 12 yields 12.
    return static_cast<int>(valor(textoCaja35.trimmed().left(2)));
}

} // namespace vel::capture
