/*
 * Builds and prints the catalogue listings. Each Listado has a fixed entry giving its report
 * template and window title; trabajoListado starts a report job, sets that template and attaches
 * the rows it reads, grouping geographic and physician rows under their state, municipality or
 * unit. ImprimeListado runs that build under a long-work indicator, turns database and report
 * errors into one message, and hands the job to report::ejecutaReporte; the Imprime* wrappers each
 * fix one listing.
 */
#include "catalogs/imprime_catalogos.h"

#include "db/database.h"
#include "db/program_state.h"
#include "lookups/descripciones.h"
#include "ui/trabajo.h"
#include "ui/prompter.h"

#include <array>

namespace vel::catalogs {

namespace {

// Entries pair a listing with its template name and window title. definicion indexes this array by
// the enum's numeric value, so entry i must be the listing whose value is i, and the size must
// cover every value.
const std::array<DefinicionListado, 12>& definiciones()
{
    // Built once, on the first call; the doubled braces initialise the std::array's inner C array.
    static const std::array<DefinicionListado, 12> d = {{
        {Listado::Estados, QStringLiteral("rptCatEstados"), QStringLiteral("Catálogo de Estados")},
        {Listado::Medicamentos, QStringLiteral("rptCatMedicamentos"), QStringLiteral("Catálogo de Medicamentos")},
        {Listado::Jurisdicciones, QStringLiteral("rptCatJurisd"), QStringLiteral("Catálogo de Jurisdicciones")},
        {Listado::Municipios, QStringLiteral("rptCatMpos"), QStringLiteral("Catálogo de Municipios")},
        {Listado::Localidades, QStringLiteral("rptCatLocalidades"), QStringLiteral("Catálogo de Localidades")},
        {Listado::ListaDetallada, QStringLiteral("rptCatListaDet"), QStringLiteral("Lista Detallada")},
        {Listado::ListaUno, QStringLiteral("rptLista1"), QStringLiteral("Catálogo de Lista Uno")},
        {Listado::ListaQZ, QStringLiteral("rptCatListaQZ"), QStringLiteral("Catálogo de Lista Telvana")},
        {Listado::PrincipalesCausas, QStringLiteral("rptCatPrinCausas"), QStringLiteral("Catálogo de Principales Causas")},
        {Listado::ListaCinco, QStringLiteral("rptLista5"), QStringLiteral("Catálogo Lista 5")},
        {Listado::Procedimientos, QStringLiteral("rptCatProdMed"),
         QStringLiteral("Catálogo de Procedimientos en Medicina")},
        {Listado::Medicos, QStringLiteral("rptCatMedicos"), QStringLiteral("Catálogo de Médicos")},
    }};
    return d;
}

// Geographic listings come grouped by state (and localities by municipality),
// with the names of the state and municipality for the group's title.
const QString kJurisdicciones = QStringLiteral(
    "SELECT j.EDO, e.DESCRIP AS DESCESTADO, j.JUR, j.DESCRIP "
    "FROM CATJURISD j LEFT JOIN CATESTADOS e ON e.EDO = j.EDO "
    "ORDER BY j.EDO, j.JUR");

// The LEFT JOIN keeps municipalities whose state is missing from CATESTADOS, with a null
// DESCESTADO; rows come sorted by the group column EDO first.
const QString kMunicipios = QStringLiteral(
    "SELECT m.EDO, e.DESCRIP AS DESCESTADO, m.JUR, m.MPO, m.DESCRIP "
    "FROM CATMPO m LEFT JOIN CATESTADOS e ON e.EDO = m.EDO "
    "ORDER BY m.EDO, m.JUR, m.MPO");

// The municipality name is matched on both EDO and MPO, and each LEFT JOIN keeps the locality when
// its state or municipality is absent.
const QString kLocalidades = QStringLiteral(
    "SELECT l.EDO, e.DESCRIP AS DESCESTADO, l.MPO, m.DESCRIP AS DESCMPO, l.LOC, l.DESCRIP "
    "FROM CATLOCAL l LEFT JOIN CATESTADOS e ON e.EDO = l.EDO "
    "LEFT JOIN CATMPO m ON m.EDO = l.EDO AND m.MPO = l.MPO "
    "ORDER BY l.EDO, l.MPO, l.LOC");

// The detailed list as its window reads it: the sex decoded, the age limits
// cut into value and unit, the six flags marked.
const QString kListaDetallada = QStringLiteral(
    "SELECT CAUSA, NOMBRE, "
    "CASE TRIM(LSEX) WHEN '2' THEN 'F' WHEN '1' THEN 'M' ELSE 'A' END AS LSEX, "
    "substr(TRIM(LINF), 1, 3) AS EDAD_I, substr(TRIM(LINF), -1) AS CVE_EDI, "
    "substr(TRIM(LSUP), 1, 3) AS EDAD_F, substr(TRIM(LSUP), -1) AS CVE_EDF, "
    "CASE WHEN TRIM(TRIV) = 'T' THEN 'X' ELSE '' END AS TRIV, "
    "CASE WHEN TRIM(ERRAD) = 'T' THEN 'X' ELSE '' END AS ERRAD, "
    "CASE WHEN TRIM(NOTSEMANAL) = 'T' THEN 'X' ELSE '' END AS NOTSEMANAL, "
    "CASE WHEN TRIM(NIN) = 'T' THEN 'X' ELSE '' END AS NIN, "
    "CASE WHEN TRIM(NO_CBD) = 'T' THEN 'X' ELSE '' END AS NO_CBD, "
    "CASE WHEN TRIM(A) = 'T' THEN 'X' ELSE '' END AS A, "
    "KQ_MORTA, PRINMORTA "
    "FROM CATCIE10 ORDER BY CAUSA");

// The procedures as their window reads them (sex and kind by name, missing
// ages as 0), with the age units by name for the printed page.
const QString kProcedimientos = QStringLiteral(
    "SELECT p.CAPITULO, p.CVE_PROC, p.DESCRIP, p.SEXO, s.DESCRIP AS DESCSEXO, "
    "p.CVE_EDI, CAST(IFNULL(p.EDAD_I, 0) AS TEXT) AS EDAD_II, ui.DESCRIP AS DESCEDI, "
    "p.CVE_EDF, CAST(IFNULL(p.EDAD_F, 0) AS TEXT) AS EDAD_FF, uf.DESCRIP AS DESCEDF, t.TIPOPROCED "
    "FROM CATCIE9MC p "
    "LEFT JOIN CatTipoProced t ON TRIM(t.IDTIPOPROCED) = TRIM(p.PROCED) "
    "LEFT JOIN CatSexo s ON TRIM(s.IdSexo) = TRIM(p.SEXO) "
    "LEFT JOIN CatTipoEdad ui ON TRIM(ui.IdTipoEdad) = TRIM(p.CVE_EDI) "
    "LEFT JOIN CatTipoEdad uf ON TRIM(uf.IdTipoEdad) = TRIM(p.CVE_EDF) "
    "ORDER BY p.CAPITULO, p.CVE_PROC");

// Physicians come sorted by unit first, to be grouped on NOVEK and DESCUNIDAD; a unit missing from
// CATNOVEK leaves DESCUNIDAD null.
const QString kMedicos = QStringLiteral(
    "SELECT m.NOVEK, u.DESCUNIDAD, m.CEDULA, m.NOMBREMED "
    "FROM Medicos m LEFT JOIN CATNOVEK u ON u.NOVEK = m.NOVEK "
    "ORDER BY m.NOVEK, m.NOMBREMED, m.CEDULA");

} // namespace

const DefinicionListado& definicion(Listado listado)
{
    // No bounds check: the cast value is used directly as the index.
    return definiciones()[static_cast<size_t>(listado)];
}

report::ReportJob trabajoListado(Listado listado, db::ProgramState& estado)
{
    db::Database& db = estado.cnBase;
    // The job takes this listing's template; each case below names its data the way that template
    // reads it.
    report::ReportJob job = report::IniciaReporte(estado);
    job.setTemplate(definicion(listado).plantilla);
    switch (listado) {
    case Listado::Estados:
        job.setData(QStringLiteral("Estados"), db.rows(QStringLiteral("SELECT EDO, DESCRIP FROM CATESTADOS ORDER BY EDO")));
        break;
    case Listado::Medicamentos:
        job.setData(QStringLiteral("Medicamentos"),
                    db.rows(QStringLiteral("SELECT IdMedicamento, DESCRIP FROM CatMedicamento ORDER BY IdMedicamento")));
        break;
    case Listado::Jurisdicciones:
        // agrupaFilas receives the rows, the columns that form each group and the name under which
        // a group's own rows go; the query already orders by those columns first.
        job.setData(QStringLiteral("Estados"), report::agrupaFilas(db.rows(kJurisdicciones),
                                                                   {QStringLiteral("EDO"), QStringLiteral("DESCESTADO")},
                                                                   QStringLiteral("Jurisdicciones")));
        break;
    case Listado::Municipios:
        job.setData(QStringLiteral("Estados"), report::agrupaFilas(db.rows(kMunicipios),
                                                                   {QStringLiteral("EDO"), QStringLiteral("DESCESTADO")},
                                                                   QStringLiteral("Municipios")));
        break;
    case Listado::Localidades:
        // Localities are grouped on four columns, state and municipality with their names, and the
        // groups are attached as Municipios.
        job.setData(QStringLiteral("Municipios"),
                    report::agrupaFilas(db.rows(kLocalidades),
                                        {QStringLiteral("EDO"), QStringLiteral("DESCESTADO"), QStringLiteral("MPO"),
                                         QStringLiteral("DESCMPO")},
                                        QStringLiteral("Localidades")));
        break;
    case Listado::ListaDetallada:
        // Per row, LSEX '2' reads F, '1' M and anything else A; the trimmed limits LINF and LSUP
        // are split into their first three characters and their last one, so "1203" gives 120 and
        // 3; each flag is X only when its column trims to T.
        job.setData(QStringLiteral("Causas"), db.rows(kListaDetallada));
        break;
    case Listado::ListaUno:
        job.setData(QStringLiteral("Lista"),
                    db.rows(QStringLiteral("SELECT LISTA1, DESCENFERM, GRUPO1 FROM LISTAUNO ORDER BY LISTA1")));
        break;
    case Listado::ListaQZ:
        job.setData(QStringLiteral("Lista"),
                    db.rows(QStringLiteral(
                        "SELECT CAPITULO, GRUPO, DESCRIP_GRUPO, CAUSAS FROM LISTAQZ ORDER BY CAPITULO, GRUPO")));
        break;
    case Listado::PrincipalesCausas:
        job.setData(QStringLiteral("Causas"),
                    db.rows(QStringLiteral("SELECT PRINCIPAL, DESCRIP, CIE10 FROM PRINCAU ORDER BY PRINCIPAL")));
        break;
    case Listado::ListaCinco:
        job.setData(QStringLiteral("Lista"),
                    db.rows(QStringLiteral("SELECT LISTA5, DESCRIP FROM LISTACINCO ORDER BY LISTA5")));
        break;
    case Listado::Procedimientos:
        // Missing ages come as the text 0 through IFNULL and CAST; sex, kind and both unit names
        // are joined on trimmed keys, and the LEFT JOINs keep a procedure whose key has no match,
        // with a null name.
        job.setData(QStringLiteral("Procedimientos"), db.rows(kProcedimientos));
        break;
    case Listado::Medicos: {
        // The whole table is counted, the physicians of every establishment.
        const qint64 total = db.scalar(QStringLiteral("SELECT count(*) AS Total FROM Medicos")).toLongLong();
        const lookups::Descripcion estadoDesc = lookups::BuscaDescEstado(db, estado.EstadoActual);
        // A failed lookup is thrown as a DbError, which ImprimeListado turns into its read-failure
        // message; a state simply not found is not an error.
        if (estadoDesc.fallo())
            throw db::DbError(db::DbError::Kind::Other, 0,
                              QStringLiteral("no se pudo leer el nombre del estado en el catálogo de estados"));
        // The whole name as the catalogue keeps it ("BAJA-SUR" stays whole);
        // a state missing from the catalogue leaves it empty.
        job.setParam(QStringLiteral("DescEstado"), estadoDesc.encontrada() ? estadoDesc.texto.trimmed() : QString());
        // The count is passed as text, never below 0.
        job.setParam(QStringLiteral("NumDoc"), QString::number(std::max<qint64>(0, total)));
        job.setData(QStringLiteral("Unidades"),
                    report::agrupaFilas(db.rows(kMedicos), {QStringLiteral("NOVEK"), QStringLiteral("DESCUNIDAD")},
                                        QStringLiteral("Medicos")));
        break;
    }
    }
    // Any DbError or ReportError from the reads leaves this function; nothing is caught here.
    return job;
}

bool ImprimeListado(Listado listado, db::ProgramState& estado, ui::Prompter& prompter)
{
    const QString titulo = definicion(listado).ventana;
    const QString leyendo = QStringLiteral("Leyendo el catálogo, espere por favor......");
    // Held in an optional so it can be destroyed before the error box is shown, and otherwise
    // passed on to ejecutaReporte.
    std::optional<ui::TrabajoLargo> trabajo(std::in_place, estado, leyendo);
    report::ReportJob job;
    QString error;
    try {
        // The whole build, every query included, runs inside conAvance with the work's progress
        // and the reading text.
        ui::conAvance(estado.cnBase, trabajo->avance(), leyendo, [&] { job = trabajoListado(listado, estado); });
    } catch (const ui::TrabajoCancelado&) {
        // A cancelled build returns false without any message.
        return false;
    } catch (const db::DbError& e) {
        error = QStringLiteral("No se pudo leer el catálogo para imprimirlo: %1").arg(db::causaMotor(e));
    } catch (const report::ReportError& e) {
        error = e.message();
    }
    // Only the two caught error kinds set the message; a successful build leaves it empty.
    if (!error.isEmpty()) {
        trabajo.reset();
        prompter.error(error, titulo);
        return false;
    }
    // On success the same indicator stays up and only its text changes while the report is
    // generated; the job is moved into ejecutaReporte, whose result is returned.
    trabajo->texto(QStringLiteral("Generando reporte, espere por favor......"));
    return report::ejecutaReporte(std::move(job), trabajo, prompter, titulo);
}

// One entry point per listing, each forwarding its state and prompter unchanged.
bool ImprimeCatEstados(db::ProgramState& e, ui::Prompter& p) { return ImprimeListado(Listado::Estados, e, p); }
bool ImprimeCatMedicamentos(db::ProgramState& e, ui::Prompter& p) { return ImprimeListado(Listado::Medicamentos, e, p); }
bool ImprimeCatJurisd(db::ProgramState& e, ui::Prompter& p) { return ImprimeListado(Listado::Jurisdicciones, e, p); }
bool ImprimeCatMpos(db::ProgramState& e, ui::Prompter& p) { return ImprimeListado(Listado::Municipios, e, p); }
bool ImprimeCatLocalidades(db::ProgramState& e, ui::Prompter& p) { return ImprimeListado(Listado::Localidades, e, p); }
bool ImprimeCatListaDet(db::ProgramState& e, ui::Prompter& p) { return ImprimeListado(Listado::ListaDetallada, e, p); }
bool ImprimeLista1(db::ProgramState& e, ui::Prompter& p) { return ImprimeListado(Listado::ListaUno, e, p); }
bool ImprimeCatListaQZ(db::ProgramState& e, ui::Prompter& p) { return ImprimeListado(Listado::ListaQZ, e, p); }
bool ImprimeCatPrinCausas(db::ProgramState& e, ui::Prompter& p) { return ImprimeListado(Listado::PrincipalesCausas, e, p); }
bool ImprimeLista5(db::ProgramState& e, ui::Prompter& p) { return ImprimeListado(Listado::ListaCinco, e, p); }
bool ImprimeCatProdMed(db::ProgramState& e, ui::Prompter& p) { return ImprimeListado(Listado::Procedimientos, e, p); }
bool ImprimeCatMedicos(db::ProgramState& e, ui::Prompter& p) { return ImprimeListado(Listado::Medicos, e, p); }

} // namespace vel::catalogs
