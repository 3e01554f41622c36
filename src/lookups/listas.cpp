/*
 * Turns a pick-list request into SQL text plus the values bound to its placeholders. The generic
 * lists come from a fixed table chosen by enumerator, and valoresDeLista gives each one's value
 * count so sentenciaLista can refuse a mismatched call. The geographic and establishment
 * statements are built here too, always passing caller values as bound parameters rather than
 * splicing them into the text.
 */
#include "lookups/listas.h"

namespace vel::lookups {

namespace {

const char* textoLista(ListaCatalogo lista)
{
    switch (lista) {
    case ListaCatalogo::TiposEdad:
        return "SELECT IdTipoEdad, DESCRIP FROM CatTipoEdad ORDER BY IdTipoEdad";
    case ListaCatalogo::Sexos:
        return "SELECT IdSexo, DESCRIP FROM CatSexo ORDER BY IdSexo";
    case ListaCatalogo::Derechohabiencia:
        return "SELECT LLAVEDER, DESCRIP FROM CATDEREC ORDER BY LLAVEDER";
    case ListaCatalogo::MotivosAtencion:
        return "SELECT IDMOTATE, DESCRIP FROM CatMotAtencionVel ORDER BY IDMOTATE";
    case ListaCatalogo::TiposCama:
        return "SELECT IDTIPOCAMA, DESTIPOCAMA FROM CATTIPOCAMA ORDER BY IDTIPOCAMA";
    case ListaCatalogo::Enviados:
        return "SELECT IDENVIADO, DESCRIP FROM CatEnviado ORDER BY IDENVIADO";
    case ListaCatalogo::Estados:
        return "SELECT EDO, DESCRIP FROM CATESTADOS ORDER BY EDO";
    case ListaCatalogo::Medicamentos:
        return "SELECT IdMedicamento, DESCRIP FROM CatMedicamento ORDER BY IdMedicamento";
    case ListaCatalogo::MedicosUnidad:
        return "SELECT CEDULA, NOMBREMED, NOVEK FROM Medicos WHERE NOVEK = ? ORDER BY CEDULA";
    case ListaCatalogo::IRA:
        return "SELECT IDIRA, DESCRIP FROM CatIRA ORDER BY IDIRA";
    case ListaCatalogo::PlanEda:
        return "SELECT IDPLAN, DESCRIP FROM CatPlanEda ORDER BY IDPLAN";
    case ListaCatalogo::SobresEda:
        return "SELECT IDSOBRES, DESCRIP FROM CatSobresEda ORDER BY IDSOBRES";
    case ListaCatalogo::TiposVelmoria:
        return "SELECT IDTipoVelmoria, DESCRIP FROM CatTipoVelmoria ORDER BY IDTipoVelmoria";
    case ListaCatalogo::SiNoSinNueve:
        return "SELECT IDSINO, DESCRIP FROM CatSiNo WHERE IDSINO <> '9' ORDER BY IDSINO";
    case ListaCatalogo::Procedimientos:
        return "SELECT CVE_PROC, DESCRIP FROM CATCIE9MC WHERE length(CVE_PROC) = 4 ORDER BY CVE_PROC";
    case ListaCatalogo::Instituciones:
        return "SELECT CINSCVE, CINSDES AS Descrip FROM SECINS ORDER BY CINSCVE";
    case ListaCatalogo::TiposUnidad:
        return "SELECT CTUNCVE, CTUNDES AS Descrip FROM SECTUN ORDER BY CTUNCVE";
    }
    // Reached only for a value outside the enumerators; sentenciaLista then returns this empty
    // text as its SQL.
    return "";
}

// Shared by the three NOVEK statements; the trailing space lets sentenciaNovek append its WHERE or
// ORDER BY clause directly.
const QString kColumnasNovek = QStringLiteral(
    "SELECT NOVEK, DESCUNIDAD, CEDOCVE, CJURCVE, CMPOCVE, CLOCCVE, CVERCVE, CINSCVE, CTUNCVE, CCOMCVE FROM CATNOVEK ");

} // namespace

int valoresDeLista(ListaCatalogo lista)
{
    // Must stay in step with the placeholders in textoLista: a list that gains a '?' there needs
    // its count here, or sentenciaLista refuses every call to it.
    return lista == ListaCatalogo::MedicosUnidad ? 1 : 0;
}

Sentencia sentenciaLista(ListaCatalogo lista, const db::Params& valores)
{
    // Example: MedicosUnidad with no values, or Sexos with one, gives an empty Sentencia instead
    // of a statement whose placeholder count does not match.
    if (valores.size() != valoresDeLista(lista))
        return {};
    return {QString::fromUtf8(textoLista(lista)), valores};
}

Sentencia sentenciaEstados()
{
    return {QStringLiteral("SELECT EDO, DESCRIP FROM CATESTADOS ORDER BY EDO"), {}};
}

Sentencia sentenciaJurisd(const QString& edo)
{
    // A state of only spaces counts as blank and lists every jurisdiction; a state such as "09"
    // reads only that state's rows.
    if (edo.trimmed().isEmpty())
        return {QStringLiteral("SELECT EDO, JUR, DESCRIP FROM CATJURISD ORDER BY EDO, JUR"), {}};
    return {QStringLiteral("SELECT EDO, JUR, DESCRIP FROM CATJURISD WHERE EDO = ? ORDER BY EDO, JUR"), {edo}};
}

Sentencia sentenciaMpo(const QString& edo)
{
    if (edo.trimmed().isEmpty())
        return {QStringLiteral("SELECT EDO, JUR, MPO, DESCRIP FROM CATMPO ORDER BY EDO, JUR, MPO"), {}};
    return {QStringLiteral("SELECT EDO, JUR, MPO, DESCRIP FROM CATMPO WHERE EDO = ? ORDER BY EDO, JUR, MPO"), {edo}};
}

// There is no blank case here: both values are always bound, so a blank state or municipality
// matches only rows stored with that exact text.
Sentencia sentenciaLocalidad(const QString& edo, const QString& mpo)
{
    return {QStringLiteral("SELECT EDO, MPO, LOC, DESCRIP FROM CATLOCAL WHERE EDO = ? AND MPO = ? ORDER BY EDO, MPO, LOC"),
            {edo, mpo}};
}

Sentencia sentenciaNovek(int iFormaNovek, const QString& estadoActual)
{
    // Any other origin code skips every filter, so the list holds each CATNOVEK row whatever the
    // current state.
    if (iFormaNovek != 1 && iFormaNovek != 2 && iFormaNovek != 8)
        return {kColumnasNovek + QStringLiteral("ORDER BY NOVEK"), {}};
    // The comparison is exact: " 99" is not taken as "99" and is bound as a state code in the last
    // branch.
    if (estadoActual == QLatin1String("99"))
        return {kColumnasNovek + QStringLiteral("WHERE CTUNCVE IN (SELECT CTUNCVE FROM SECTUN) "
                                                "AND NOVEK <> 'PRIVADO' ORDER BY NOVEK"),
                {}};
    return {kColumnasNovek + QStringLiteral("WHERE CTUNCVE IN (SELECT CTUNCVE FROM SECTUN) "
                                            "AND CEDOCVE = ? ORDER BY NOVEK"),
            {estadoActual}};
}

} // namespace vel::lookups
