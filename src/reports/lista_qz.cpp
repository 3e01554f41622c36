/*
 * Builds the tabulation list rows in the work table REPLISQZ from temp.PASO. It writes group rows
 * per state, list group and sex, adds the A (both sexes) rows, then sums state totals and chapter
 * rows from the group rows. It reads everything back in display order and drops the table.
 * trabajoListaQZ puts those rows, grouped by state, into the rptListaQZ job with the report's
 * headings.
 */
#include "reports/lista_qz.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/edades.h"
#include "reports/encabezados.h"

namespace vel::reports {

namespace {

// Capitulo and Grupo are NOCASE, so grouping, sorting and comparing on these columns ignores
// letter case.
QString columnasTabla()
{
    return columnasTablaEdades({QStringLiteral("IdEstado TEXT"), QStringLiteral("DesEstado TEXT"),
                                QStringLiteral("Capitulo TEXT COLLATE NOCASE"), QStringLiteral("DesCapitulo TEXT"),
                                QStringLiteral("Grupo TEXT COLLATE NOCASE"), QStringLiteral("DesGrupo TEXT"),
                                QStringLiteral("IdSexo TEXT")},
                               true);
}

QString sumas() { return sumasEdades(true); }

} // namespace

db::RowSet filasListaQZ(GuardaTablas& guarda)
{
    db::Database& db = guarda.db();
    const QString tabla = QStringLiteral("REPLISQZ");
    guarda.agrega(tabla);
    db.createWorkTable(tabla, columnasTabla());
    const QString cabeza = QStringLiteral("INSERT INTO temp.REPLISQZ (IdEstado, DesEstado, Capitulo, DesCapitulo, Grupo, "
                                          "DesGrupo, IdSexo, %1, Tipo) ")
                               .arg(listaColumnas(true));
    QStringList medidas;
    for (const QString& c : listaColumnas(true).split(QStringLiteral(", ")))
        medidas << QStringLiteral("q.") + c;

    // A sheet whose principal condition is not catalogued is left out.
    ConsultaEdades q;
    q.desde = QStringLiteral("FROM temp.PASO s JOIN CATCIE10 l ON l.CAUSA = s.afecprin");
    // Grouping by the trimmed KQ_MORBI puts every condition of one list group into the same row
    // per state and sex.
    q.claves = {QStringLiteral("s.cedocve"), QStringLiteral("TRIM(l.KQ_MORBI)")};
    q.nombres = {QStringLiteral("cedocve"), QStringLiteral("grupo")};
    // The chapter comes from LISTAQZ for the group; a group missing there keeps its counts with a
    // null chapter and description, and DesCapitulo is always ''.
    db.exec(cabeza
            + QStringLiteral("SELECT q.cedocve, est.DESCRIP, g.CAPITULO, '', q.grupo, g.DESCRIP_GRUPO, q.IdSexo, %1, 'GRUPO' "
                             "FROM (%2) q LEFT JOIN CATESTADOS est ON TRIM(est.EDO) = TRIM(q.cedocve) "
                             "LEFT JOIN LISTAQZ g ON TRIM(g.GRUPO) = q.grupo")
                  .arg(medidas.join(QStringLiteral(", ")), consultaEdades(q)));
    // Runs before the totals and chapter inserts, so their sums over group rows by IdSexo also
    // give A rows.
    agregaAmbosSexos(db, QStringLiteral("temp.REPLISQZ"),
                     {QStringLiteral("IdEstado"), QStringLiteral("DesEstado"), QStringLiteral("Capitulo"),
                      QStringLiteral("DesCapitulo"), QStringLiteral("Grupo"), QStringLiteral("DesGrupo"),
                      QStringLiteral("Tipo")},
                     true);
    // Totals sum only group rows with a non-blank code; both aggregates filter Tipo = 'GRUPO', so
    // neither counts the other's rows.
    db.exec(cabeza
            + QStringLiteral("SELECT IdEstado, DesEstado, NULL, '', NULL, 'TOTALES', IdSexo, %1, 'TOTAL' FROM temp.REPLISQZ "
                             "WHERE Tipo = 'GRUPO' AND TRIM(IFNULL(Grupo, '')) <> '' GROUP BY IdEstado, IdSexo")
                  .arg(sumas()));
    // Capitulo doubles as the key in Grupo, and the description is a LISTAQZ entry whose GRUPO
    // equals the chapter code; the scalar subquery gives null when there is none.
    db.exec(cabeza
            + QStringLiteral("SELECT r.IdEstado, r.DesEstado, r.Capitulo, '', r.Capitulo, "
                             "(SELECT g.DESCRIP_GRUPO FROM LISTAQZ g WHERE TRIM(g.GRUPO) = TRIM(r.Capitulo)), "
                             "r.IdSexo, %1, 'CAPITULO' FROM temp.REPLISQZ r "
                             "WHERE r.Tipo = 'GRUPO' AND TRIM(IFNULL(r.Grupo, '')) <> '' "
                             "GROUP BY r.IdEstado, r.Capitulo, r.IdSexo")
                  .arg(sumas()));

    // IFNULL(...) = '' puts empty chapters or groups after the filled ones, so group rows with no
    // chapter come just before the totals; inside a chapter its CAPITULO row leads.
    db::RowSet leidas = db.rows(
        QStringLiteral("SELECT IdEstado, DesEstado, Capitulo, DesCapitulo, Grupo, DesGrupo, IdSexo, %1, Tipo, "
                       "CASE Tipo WHEN 'TOTAL' THEN 'total' WHEN 'CAPITULO' THEN 'grupo' ELSE '' END AS Clase "
                       "FROM temp.REPLISQZ ORDER BY IdEstado, Tipo = 'TOTAL', IFNULL(Capitulo, '') = '', Capitulo, "
                       "Tipo <> 'CAPITULO', IFNULL(Grupo, '') = '', Grupo, "
                       "CASE IdSexo WHEN 'H' THEN 0 WHEN 'M' THEN 1 WHEN 'N' THEN 2 WHEN 'A' THEN 3 ELSE 4 END, IdSexo")
            .arg(listaColumnas(true)));
    db.dropWorkTable(tabla);
    return leidas;
}

report::ReportJob trabajoListaQZ(db::ProgramState& estado, const Elecciones& el, const db::RowSet& filas)
{
    report::ReportJob job = report::IniciaReporte(estado);
    job.setTemplate(QStringLiteral("rptListaQZ"));
    job.setParam(QStringLiteral("Tipo"), QStringLiteral("MORBILIDAD"));
    ponEncabezados(job, el, estado.AnoActual);
    job.setTitle(QStringLiteral("REPORTE DE LISTA TELVANA"));
    job.setData(QStringLiteral("Estados"),
                report::agrupaFilas(filas, {QStringLiteral("IdEstado"), QStringLiteral("DesEstado")},
                                    QStringLiteral("Filas")));
    return job;
}

} // namespace vel::reports
