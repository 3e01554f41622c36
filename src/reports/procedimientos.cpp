/*
 * Builds the rows of the procedures report in the temporary table REPPROMED and reads them back in
 * print order. A Fuente states where procedure rows come from: the prepared temp.PASOPROC or a
 * direct join of procedure lines with the chosen sheets. It also names the columns that give
 * state, age unit, age, sex and code, so filas and principales treat either source alike. filas
 * inserts the leaf rows through consultaEdades and adds the both-sexes rows. It then derives
 * category, chapter and total rows from the leaf rows and drops the table. trabajoProcedimientos
 * only wraps given rows into a report job.
 */
#include "reports/procedimientos.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/edades.h"
#include "reports/encabezados.h"

namespace vel::reports {

namespace {

// The fixed key columns plus the age columns from columnasTablaEdades. ProMed compares without
// regard to case.
QString columnasTabla()
{
    return columnasTablaEdades({QStringLiteral("IdEstado TEXT"), QStringLiteral("DesEstado TEXT"),
                                QStringLiteral("Capitulo TEXT"), QStringLiteral("ProMed TEXT COLLATE NOCASE"),
                                QStringLiteral("DesProMed TEXT"), QStringLiteral("IdSexo TEXT")},
                               false);
}

// The summing expressions over the age columns, placed in the measure positions of every roll-up
// insert below.
QString sumas() { return sumasEdades(false); }

// A chapter's name is the description of its catalogue row of level 4.
const QString kNombreCapitulo = QStringLiteral(
    "(SELECT x.DESCRIP FROM CATCIE9MC x WHERE x.CAPITULO = %1 AND TRIM(x.NIVEL) = '4' ORDER BY x.CVE_PROC LIMIT 1)");

// Where the procedure rows come from: the work table of the selection, or the
// procedure lines of the chosen sheets themselves. Either way only codes of the
// catalogue (alias p) of the chosen kind.
struct Fuente {
    // A complete FROM clause, plus the selection's WHERE when built from sheets. principales
    // appends GROUP BY straight after it, so it must carry no later clauses.
    QString desde;   // FROM ... [WHERE ...]
    // Bound values for the placeholders in desde, in order; empty for the work table.
    db::Params valores;
    // Column expressions in the source for state, age unit, age, sex and procedure code.
    QString estado, unidad, edad, sexo, codigo;
};

// PASOPROC was already limited to the chosen kind when it was built, so no kind filter and no
// bound values are needed.
Fuente deTablaPaso()
{
    return {QStringLiteral("FROM temp.PASOPROC s JOIN CATCIE9MC p ON p.CVE_PROC = s.promed"), {},
            QStringLiteral("s.cedocve"), QStringLiteral("s.cveedad"), QStringLiteral("s.edad"), QStringLiteral("s.sexo"),
            QStringLiteral("s.promed")};
}

// Adds the selection and, for a chosen kind, the catalogue's PROCED flag; any other tipo adds no
// term and takes all kinds. The inner JOIN on CATCIE9MC drops codes absent from the catalogue.
Fuente deHojas(const Elecciones& el, TipoProced tipo)
{
    Condicion c = condicionSeleccion(el);
    if (tipo == TipoProced::Quirurgicos)
        c.agrega(QStringLiteral("p.PROCED = 'Q'"));
    else if (tipo == TipoProced::DiagnosticosTerapeuticos)
        c.agrega(QStringLiteral("p.PROCED <> 'Q'"));
    return {QStringLiteral("FROM PROCEDIMIENTOS d JOIN VELMORIAS e ON e.NOVEK = d.NOVEK AND e.FOLIO = d.FOLIO "
                           "AND e.FECHAALTA = d.FECHAALTA LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK "
                           "JOIN CATCIE9MC p ON p.CVE_PROC = d.PROMED")
                + c.where(),
            c.valores, QStringLiteral("c.CEDOCVE"), QStringLiteral("e.CVEEDAD"), QStringLiteral("e.EDAD"),
            QStringLiteral("e.SEXO"), QStringLiteral("d.PROMED")};
}

// Leaf rows are procedures in Detallado and chapters in Capitulo, both keyed by state and chapter.
db::RowSet filas(GuardaTablas& guarda, LayoutProc layout, const Fuente& f)
{
    db::Database& db = guarda.db();
    const QString tabla = QStringLiteral("REPPROMED");
    // The table is registered with the guard before it is created, so it is dropped even if a
    // later statement throws.
    guarda.agrega(tabla);
    db.createWorkTable(tabla, columnasTabla());
    const bool det = layout == LayoutProc::Detallado;
    const QString cabeza =
        QStringLiteral("INSERT INTO temp.REPPROMED (IdEstado, DesEstado, Capitulo, ProMed, DesProMed, IdSexo, %1, Tipo) ")
            .arg(listaColumnas(false));
    // q.-prefixed copies of the age column names, so the outer SELECT reads them from the inner
    // query.
    QStringList medidas;
    for (const QString& c : listaColumnas(false).split(QStringLiteral(", ")))
        medidas << QStringLiteral("q.") + c;

    ConsultaEdades q;
    q.desde = f.desde;
    // The third key is the procedure code in Detallado and the chapter again otherwise, so
    // Capitulo gets one leaf row per chapter, with ProMed holding the chapter.
    q.claves = {f.estado, QStringLiteral("p.CAPITULO"), det ? QStringLiteral("p.CVE_PROC") : QStringLiteral("p.CAPITULO")};
    q.nombres = {QStringLiteral("cedocve"), QStringLiteral("capitulo"), QStringLiteral("clave")};
    q.unidad = f.unidad;
    q.edad = f.edad;
    q.sexo = f.sexo;
    q.horas.clear();
    // Tipo of the leaf rows; every later insert finds the leaves by this value.
    const QString base = det ? QStringLiteral("PROCEDIMIENTO") : QStringLiteral("CAPITULO");
    // Names come from CATCIE9MC per code, or from kNombreCapitulo for chapters. States are LEFT
    // JOINed, so a state missing from CATESTADOS keeps its rows with a null name.
    db.exec(cabeza
            + QStringLiteral("SELECT q.cedocve, est.DESCRIP, q.capitulo, q.clave, %1, q.IdSexo, %2, '%3' FROM (%4) q "
                             "LEFT JOIN CATESTADOS est ON TRIM(est.EDO) = TRIM(q.cedocve)")
                  .arg(det ? QStringLiteral("(SELECT n.DESCRIP FROM CATCIE9MC n WHERE n.CVE_PROC = q.clave)")
                           : kNombreCapitulo.arg(QStringLiteral("q.capitulo")),
                       medidas.join(QStringLiteral(", ")), base, consultaEdades(q)),
            f.valores);
    // Adds the A rows for each key. It runs before the roll-ups, which group by IdSexo, so they
    // produce A category, chapter and total rows as well.
    agregaAmbosSexos(db, QStringLiteral("temp.REPPROMED"),
                     {QStringLiteral("IdEstado"), QStringLiteral("DesEstado"), QStringLiteral("Capitulo"),
                      QStringLiteral("ProMed"), QStringLiteral("DesProMed"), QStringLiteral("Tipo")},
                     false);

    if (det) {
        // Category rows group the procedure rows by their first three characters. A prefix with no
        // CATCIE9MC row of its own gets no category row, since the join is inner and supplies the
        // name.
        db.exec(cabeza
                + QStringLiteral("SELECT r.IdEstado, r.DesEstado, r.Capitulo, cat.CVE_PROC, cat.DESCRIP, r.IdSexo, %1, "
                                 "'CATEGORIA' FROM temp.REPPROMED r JOIN CATCIE9MC cat ON cat.CVE_PROC = substr(r.ProMed, 1, 3) "
                                 "WHERE r.Tipo = 'PROCEDIMIENTO' GROUP BY r.IdEstado, r.Capitulo, cat.CVE_PROC, r.IdSexo")
                      .arg(sumas()));
        // Chapter rows are summed from the procedure rows, so a procedure still counts when its
        // catalogue description is empty. ProMed holds the chapter here.
        db.exec(cabeza
                + QStringLiteral("SELECT r.IdEstado, r.DesEstado, r.Capitulo, r.Capitulo, %1, r.IdSexo, %2, 'CAPITULO' "
                                 "FROM temp.REPPROMED r WHERE r.Tipo = 'PROCEDIMIENTO' GROUP BY r.IdEstado, r.Capitulo, r.IdSexo")
                      .arg(kNombreCapitulo.arg(QStringLiteral("r.Capitulo")), sumas()));
    }
    // Totals sum only the leaf kind, never the category or chapter rows already inserted, so
    // nothing is counted twice.
    const QString fuenteTotal = det ? QStringLiteral("PROCEDIMIENTO") : QStringLiteral("CAPITULO");
    db.exec(cabeza
            + QStringLiteral("SELECT IdEstado, DesEstado, NULL, NULL, 'TOTALES', IdSexo, %1, 'TOTAL' "
                             "FROM temp.REPPROMED WHERE Tipo = '%2' GROUP BY IdEstado, IdSexo")
                  .arg(sumas(), fuenteTotal));

    // Boolean sort terms put 0 before 1. "Tipo = 'TOTAL'" therefore sends totals to the end of
    // each state, "Tipo <> 'CAPITULO'" puts the chapter row first in its chapter, and "Tipo <>
    // 'CATEGORIA'" puts each category before its procedures. Within a key the sexes come H, M, N,
    // A, then any other letter.
    db::RowSet leidas = db.rows(
        QStringLiteral("SELECT IdEstado, DesEstado, Capitulo, ProMed, DesProMed, IdSexo, %1, Tipo, "
                       "CASE Tipo WHEN 'TOTAL' THEN 'total' WHEN 'CAPITULO' THEN 'grupo' ELSE '' END AS Clase "
                       "FROM temp.REPPROMED ORDER BY IdEstado, Tipo = 'TOTAL', Capitulo, Tipo <> 'CAPITULO', "
                       "substr(ProMed, 1, 3), Tipo <> 'CATEGORIA', ProMed, "
                       "CASE IdSexo WHEN 'H' THEN 0 WHEN 'M' THEN 1 WHEN 'N' THEN 2 WHEN 'A' THEN 3 ELSE 4 END, IdSexo")
            .arg(listaColumnas(false)));
    // The table is dropped as soon as its rows are read.
    db.dropWorkTable(tabla);
    return leidas;
}

db::RowSet principales(db::Database& db, const Fuente& f)
{
    // One count per code; the ranking is by count, ties to the lower code.
    const db::RowSet cuentas = db.rows(
        QStringLiteral("SELECT p.CVE_PROC, p.DESCRIP, count(*) AS n %1 GROUP BY p.CVE_PROC ORDER BY n DESC, p.CVE_PROC")
            .arg(f.desde),
        f.valores);
    // The base of every percentage is the sum of all code counts, not only the twenty listed.
    qint64 total = 0;
    for (int i = 0; i < cuentas.size(); ++i)
        total += cuentas.value(i, 2).toLongLong();
    db::RowSet r;
    r.columns = {QStringLiteral("NUMERO"), QStringLiteral("DESCRIP"), QStringLiteral("PRINCIPAL"), QStringLiteral("VOLUMEN"),
                 QStringLiteral("PORCENTAJE")};
    qint64 suma = 0;
    // At most twenty numbered rows. The loop runs only when some count exists, so total is
    // positive inside it.
    for (int i = 0; i < cuentas.size() && i < 20; ++i) {
        const qint64 n = cuentas.value(i, 2).toLongLong();
        suma += n;
        r.rows.push_back({QString::number(i + 1), cuentas.value(i, 1), cuentas.value(i, 0), n,
                          double(n) * 100.0 / double(total)});
    }
    // The blank separator is always written. The remainder row follows only when some procedure
    // row exists, so an empty source yields the blank row alone.
    r.rows.push_back({QStringLiteral("  "), QStringLiteral("  "), QString(), QVariant(), QVariant()});
    if (total > 0) {
        // Example: 120 rows with the top twenty summing 90 gives a remainder of 30, which is 25%.
        const qint64 resto = total - suma;
        r.rows.push_back({QString(), QStringLiteral("Los demás procedimientos"), QString(), resto,
                          double(resto) * 100.0 / double(total)});
    }
    return r;
}

} // namespace

db::RowSet filasProcedimientos(GuardaTablas& guarda, LayoutProc layout)
{
    return filas(guarda, layout, deTablaPaso());
}

db::RowSet filasProcedimientos(GuardaTablas& guarda, const Elecciones& el, LayoutProc layout, TipoProced tipo)
{
    return filas(guarda, layout, deHojas(el, tipo));
}

db::RowSet filasProcPrincipales(db::Database& db)
{
    return principales(db, deTablaPaso());
}

db::RowSet filasProcPrincipales(db::Database& db, const Elecciones& el, TipoProced tipo)
{
    return principales(db, deHojas(el, tipo));
}

// Procedure lines joined to the chosen sheets, with no catalogue join and no kind filter, so codes
// missing from CATCIE9MC count too.
qint64 cuentaProcedimientos(db::Database& db, const Elecciones& el)
{
    const Condicion c = condicionSeleccion(el);
    return db.scalar(QStringLiteral("SELECT count(*) FROM PROCEDIMIENTOS d JOIN VELMORIAS e ON e.NOVEK = d.NOVEK "
                                    "AND e.FOLIO = d.FOLIO AND e.FECHAALTA = d.FECHAALTA "
                                    "LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK")
                         + c.where(),
                     c.valores)
        .toLongLong();
}

report::ReportJob trabajoProcedimientos(db::ProgramState& estado, const Elecciones& el, LayoutProc layout,
                                        TipoProced tipo, const db::RowSet& filas)
{
    report::ReportJob job = report::IniciaReporte(estado);
    const bool prin = layout == LayoutProc::Principales;
    // Principales uses rptPMPrin with flat rows; the by-state layouts use rptPMDC with the rows
    // nested by state.
    job.setTemplate(prin ? QStringLiteral("rptPMPrin") : QStringLiteral("rptPMDC"));
    const QString clase = tipo == TipoProced::Quirurgicos               ? QStringLiteral("QUIRURGICOS")
        : tipo == TipoProced::DiagnosticosTerapeuticos ? QStringLiteral("DIAGNOSTICOS Y TERAPEUTICOS")
                                                       : QStringLiteral("TODOS");
    // The by-state templates get the kind with a "Procedimientos: " prefix; Principales gets the
    // bare kind.
    job.setParam(QStringLiteral("Procedimientos"), prin ? clase : QStringLiteral("Procedimientos: ") + clase);
    ponEncabezados(job, el, estado.AnoActual);
    // Principales gets an empty Titulo.
    job.setParam(QStringLiteral("Titulo"), layout == LayoutProc::Detallado ? QStringLiteral("DETALLADO")
                                               : layout == LayoutProc::Capitulo ? QStringLiteral("POR CAPITULOS")
                                                                                : QString());
    job.setTitle(QStringLiteral("REPORTE DE PROCEDIMIENTOS EN MEDICINA"));
    if (prin)
        job.setData(QStringLiteral("Filas"), filas);
    else
        job.setData(QStringLiteral("Estados"),
                    report::agrupaFilas(filas, {QStringLiteral("IdEstado"), QStringLiteral("DesEstado")},
                                        QStringLiteral("Filas")));
    return job;
}

} // namespace vel::reports
