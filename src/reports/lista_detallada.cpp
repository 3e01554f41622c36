/*
 * Builds the detailed list and List Five rows in the work table REPLISDET. It writes base rows per
 * state, chapter, key and sex, then A (both sexes) rows, detailed-only category rows, chapter rows
 * and state totals summed from the base rows, and reads the table back in display order before
 * dropping it. The base rows come from a Fuente, which is either temp.PASOLISDET or the sheets
 * under the selection's condition. cuentaSeleccion counts that same sheet source, and
 * trabajoListaDetallada wraps the rows in the report job.
 */
#include "reports/lista_detallada.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/edades.h"
#include "reports/encabezados.h"
#include "reports/seleccion.h"

namespace vel::reports {

namespace {

// The key pair is IdListaCinco/DesListaCinco in List Five and Causa/DesCausa otherwise, which is
// why the inserts below take the key names as arguments.
QString columnasReporte(bool cinco)
{
    return columnasTablaEdades({QStringLiteral("IdEstado TEXT"), QStringLiteral("DesEstado TEXT"),
                                QStringLiteral("Capitulo TEXT"), QStringLiteral("DesCapitulo TEXT"),
                                cinco ? QStringLiteral("IdListaCinco TEXT") : QStringLiteral("Causa TEXT"),
                                cinco ? QStringLiteral("DesListaCinco TEXT") : QStringLiteral("DesCausa TEXT"),
                                QStringLiteral("IdSexo TEXT")},
                               true);
}

QString sumas() { return sumasEdades(true); }

} // namespace

namespace {

// Where the base rows come from: the work table of the selection, or the
// sheets themselves under the selection's condition.
struct Fuente {
    QString desde;      // FROM ... (sheet alias s or e), no WHERE
    QString where;      // "" or " WHERE ..."
    db::Params valores;
    // Column expressions handed to ConsultaEdades, written with the source's alias; in both
    // sources unidad is the sheet's age-unit column (cveedad).
    QString estado, unidad, edad, sexo, horas, causa;
};

Fuente deTablaPaso()
{
    return {QStringLiteral("FROM temp.PASOLISDET s"), QString(), {}, QStringLiteral("s.cedocve"),
            QStringLiteral("s.cveedad"), QStringLiteral("s.edad"), QStringLiteral("s.sexo"),
            QStringLiteral("s.HORASESTANCIA"), QStringLiteral("s.afecprin")};
}

// Runs each insert into REPLISDET in order, reads the result, drops the table and returns the
// rows; each later insert reads rows the earlier ones wrote.
db::RowSet filas(GuardaTablas& guarda, bool cinco, const Fuente& f)
{
    db::Database& db = guarda.db();
    const QString tabla = QStringLiteral("REPLISDET");
    guarda.agrega(tabla);
    db.createWorkTable(tabla, columnasReporte(cinco));

    const QString clave = cinco ? QStringLiteral("IdListaCinco") : QStringLiteral("Causa");
    const QString desc = cinco ? QStringLiteral("DesListaCinco") : QStringLiteral("DesCausa");
    // Shared INSERT head: %1 and %2 are the layout's key columns and %3 the measure columns, so
    // each insert below supplies values in that order, ending with Tipo.
    const QString cabeza = QStringLiteral("INSERT INTO temp.REPLISDET (IdEstado, DesEstado, Capitulo, DesCapitulo, %1, "
                                          "%2, IdSexo, %3, Tipo) ")
                               .arg(clave, desc, listaColumnas(true));
    QStringList medidas;
    for (const QString& c : listaColumnas(true).split(QStringLiteral(", ")))
        medidas << QStringLiteral("q.") + c;

    // Base rows: one per state, chapter, key and sex. An establishment missing
    // from the catalogue keeps its sheets, under no state. List Five leaves out
    // the conditions outside it and counts each entry per chapter.
    // Sheets are grouped by their principal condition first; the catalogue is
    // then read once per condition, not once per sheet.
    ConsultaEdades q;
    q.desde = f.desde + QLatin1Char(' ') + f.where;
    q.claves = {f.estado, f.causa};
    q.nombres = {QStringLiteral("cedocve"), QStringLiteral("causa")};
    q.unidad = f.unidad;
    q.edad = f.edad;
    q.sexo = f.sexo;
    q.horas = f.horas;
    // The inner JOIN means a condition missing from CATCIE10 adds no base row in either layout.
    q.puente = QStringLiteral("JOIN CATCIE10 l ON l.CAUSA = g.causa");
    if (cinco)
        q.puente += QStringLiteral(" WHERE TRIM(IFNULL(l.LISTA5, '')) <> ''");
    // Final keys: state, chapter, and the code or the trimmed LISTA5, always named clave so the
    // outer SELECT reads q.clave in both layouts.
    q.clavesFinales = {QStringLiteral("g.cedocve"), QStringLiteral("l.CAPITULO"),
                       cinco ? QStringLiteral("TRIM(l.LISTA5)") : QStringLiteral("l.CAUSA")};
    q.nombresFinales = {QStringLiteral("cedocve"), QStringLiteral("capitulo"), QStringLiteral("clave")};
    // A LEFT JOIN, so a key with no description row still keeps its counts, with a null
    // description.
    const QString nombre = cinco ? QStringLiteral("LEFT JOIN LISTACINCO n ON n.LISTA5 = q.clave")
                                 : QStringLiteral("LEFT JOIN CATCIE10 n ON n.CAUSA = q.clave");
    db.exec(cabeza
                + QStringLiteral("SELECT q.cedocve, est.DESCRIP, q.capitulo, cap.DESCRIP, q.clave, %1, q.IdSexo, %2, '%3' "
                                 "FROM (%4) q LEFT JOIN CATESTADOS est ON TRIM(est.EDO) = TRIM(q.cedocve) "
                                 "LEFT JOIN CAPITULO cap ON cap.IDCAPITULO = q.capitulo %5")
                      .arg(cinco ? QStringLiteral("n.DESCRIP") : QStringLiteral("n.NOMBRE"),
                           medidas.join(QStringLiteral(", ")), cinco ? QStringLiteral("LISTA") : QStringLiteral("CAUSA"),
                           consultaEdades(q), nombre),
            f.valores);
    // The chapter and total inserts sum only rows of this kind, so CATEGORIA rows, which already
    // sum code rows, are never counted twice.
    const QString tipoBase = cinco ? QStringLiteral("LISTA") : QStringLiteral("CAUSA");
    // Runs before the aggregate inserts: they group by IdSexo over the base rows, so they get
    // their A rows by summing the base A rows, with no pass of their own.
    agregaAmbosSexos(db, QStringLiteral("temp.REPLISDET"),
                     {QStringLiteral("IdEstado"), QStringLiteral("DesEstado"), QStringLiteral("Capitulo"),
                      QStringLiteral("DesCapitulo"), clave, desc, QStringLiteral("Tipo")},
                     true);

    // Only four-character codes roll up: a code ABCD adds to the three-character entry ABC in the
    // same state and chapter, and three-character codes are not summed again.
    if (!cinco) {
        // Categories the catalogue holds, summing their four-character codes.
        db.exec(cabeza
                + QStringLiteral("SELECT r.IdEstado, r.DesEstado, r.Capitulo, r.DesCapitulo, cat.CAUSA, cat.NOMBRE, "
                                 "r.IdSexo, %1, 'CATEGORIA' FROM temp.REPLISDET r "
                                 "JOIN CATCIE10 cat ON cat.CAUSA = substr(r.Causa, 1, 3) AND length(cat.CAUSA) = 3 "
                                 "WHERE r.Tipo = 'CAUSA' AND length(r.Causa) = 4 "
                                 "GROUP BY r.IdEstado, r.Capitulo, cat.CAUSA, r.IdSexo")
                      .arg(sumas()));
    }
    // One row per state, chapter and sex; its key is '00' plus the chapter in List Five (chapter X
    // gives '00X') and '' in the detailed layout, and DesCapitulo doubles as its description.
    db.exec(cabeza
            + QStringLiteral("SELECT IdEstado, DesEstado, Capitulo, DesCapitulo, %1, DesCapitulo, IdSexo, %2, "
                             "'CAPITULO' FROM temp.REPLISDET WHERE Tipo = '%3' "
                             "GROUP BY IdEstado, Capitulo, IdSexo")
                  .arg(cinco ? QStringLiteral("'00' || IFNULL(Capitulo, '')") : QStringLiteral("''"), sumas(),
                       tipoBase));
    // Chapter and key stay null; the read below still puts these rows after every chapter because
    // Tipo = 'TOTAL' sorts as 1.
    db.exec(cabeza
            + QStringLiteral("SELECT IdEstado, DesEstado, NULL, NULL, NULL, 'TOTALES', IdSexo, %1, 'TOTAL' "
                             "FROM temp.REPLISDET WHERE Tipo = '%2' GROUP BY IdEstado, IdSexo")
                  .arg(sumas(), tipoBase));

    // Detailed order keeps the rows of a category prefix together, with its CATEGORIA row first
    // (Tipo <> 'CATEGORIA' is 0) and then its codes, e.g. ABC, ABC0, ABC1.
    const QString orden = cinco ? QStringLiteral("IdListaCinco") : QStringLiteral("substr(Causa, 1, 3), Tipo <> 'CATEGORIA', Causa");
    // Sort: state, totals last, chapter, its CAPITULO row first, then orden, then sex H, M, N, A,
    // with any other letter after; Clase maps the kind to its style.
    db::RowSet leidas = db.rows(
        QStringLiteral("SELECT IdEstado, DesEstado, Capitulo, DesCapitulo, %1, %2, IdSexo, %3, Tipo, "
                       "CASE Tipo WHEN 'TOTAL' THEN 'total' WHEN 'CAPITULO' THEN 'grupo' ELSE '' END AS Clase "
                       "FROM temp.REPLISDET "
                       "ORDER BY IdEstado, Tipo = 'TOTAL', Capitulo, Tipo <> 'CAPITULO', %4, "
                       "CASE IdSexo WHEN 'H' THEN 0 WHEN 'M' THEN 1 WHEN 'N' THEN 2 WHEN 'A' THEN 3 ELSE 4 END, IdSexo")
            .arg(clave, desc, listaColumnas(true), orden));
    db.dropWorkTable(tabla);
    return leidas;
}

} // namespace

// The selection must already have filled temp.PASOLISDET; this overload runs no selection of its
// own.
db::RowSet filasListaDetallada(GuardaTablas& guarda, bool cinco)
{
    return filas(guarda, cinco, deTablaPaso());
}

db::RowSet filasListaDetallada(GuardaTablas& guarda, const Elecciones& el, const ExtrasSeleccion& extras)
{
    const Condicion c = condicionSeleccion(el, extras);
    // The state comes from CATNOVEK through a LEFT JOIN, so a unit missing there leaves its sheets
    // with a null state.
    Fuente f{QStringLiteral("FROM VELMORIAS e LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK"), c.where(), c.valores,
             QStringLiteral("c.CEDOCVE"), QStringLiteral("e.CVEEDAD"), QStringLiteral("e.EDAD"), QStringLiteral("e.SEXO"),
             QStringLiteral("e.HORASESTANCIA"), QStringLiteral("e.AFECPRIN")};
    return filas(guarda, extras.listaCinco, f);
}

// Uses the same FROM and condition as the direct source, so 0 means that source has no sheet to
// read.
qint64 cuentaSeleccion(db::Database& db, const Elecciones& el, const ExtrasSeleccion& extras)
{
    const Condicion c = condicionSeleccion(el, extras);
    return db.scalar(QStringLiteral("SELECT count(*) FROM VELMORIAS e LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK")
                         + c.where(),
                     c.valores)
        .toLongLong();
}

report::ReportJob trabajoListaDetallada(GuardaTablas& guarda, db::ProgramState& estado, const Elecciones& el,
                                        bool cinco)
{
    return trabajoListaDetallada(estado, el, cinco, filasListaDetallada(guarda, cinco));
}

report::ReportJob trabajoListaDetallada(db::ProgramState& estado, const Elecciones& el, bool cinco,
                                        const db::RowSet& filas)
{
    report::ReportJob job = report::IniciaReporte(estado);
    job.setTemplate(cinco ? QStringLiteral("rptListaCinco") : QStringLiteral("rptListaDet"));
    job.setParam(QStringLiteral("Tipo"), QStringLiteral("MORBILIDAD"));
    ponEncabezados(job, el, estado.AnoActual);
    job.setTitle(cinco ? QStringLiteral("REPORTE DE LISTA CINCO") : QStringLiteral("REPORTE DE LISTA DETALLADA"));
    job.setData(QStringLiteral("Estados"),
                report::agrupaFilas(filas, {QStringLiteral("IdEstado"), QStringLiteral("DesEstado")},
                                    QStringLiteral("Filas")));
    return job;
}

} // namespace vel::reports
