#include "reports/lista_detallada.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/edades.h"
#include "reports/encabezados.h"
#include "reports/seleccion.h"

namespace vel::reports {

namespace {

QString columnasReporte(bool cinco)
{
    QStringList c{QStringLiteral("IdEstado TEXT"), QStringLiteral("DesEstado TEXT"), QStringLiteral("Capitulo TEXT"),
                  QStringLiteral("DesCapitulo TEXT"),
                  cinco ? QStringLiteral("IdListaCinco TEXT") : QStringLiteral("Causa TEXT"),
                  cinco ? QStringLiteral("DesListaCinco TEXT") : QStringLiteral("DesCausa TEXT"),
                  QStringLiteral("IdSexo TEXT"), QStringLiteral("Totales INTEGER")};
    for (const QString& e : columnasEdad())
        c << e + QStringLiteral(" INTEGER");
    c << QStringLiteral("HORASESTANCIA INTEGER") << QStringLiteral("Tipo TEXT");
    return c.join(QStringLiteral(", "));
}

QString sumas()
{
    QStringList s{QStringLiteral("SUM(Totales)")};
    for (const QString& e : columnasEdad())
        s << QStringLiteral("SUM(%1)").arg(e);
    s << QStringLiteral("SUM(HORASESTANCIA)");
    return s.join(QStringLiteral(", "));
}

} // namespace

db::RowSet filasListaDetallada(GuardaTablas& guarda, bool cinco)
{
    db::Database& db = guarda.db();
    const QString tabla = QStringLiteral("REPLISDET");
    guarda.agrega(tabla);
    db.createWorkTable(tabla, columnasReporte(cinco));

    const QString clave = cinco ? QStringLiteral("IdListaCinco") : QStringLiteral("Causa");
    const QString desc = cinco ? QStringLiteral("DesListaCinco") : QStringLiteral("DesCausa");
    const QString cabeza = QStringLiteral("INSERT INTO temp.REPLISDET (IdEstado, DesEstado, Capitulo, DesCapitulo, %1, "
                                          "%2, IdSexo, %3, Tipo) ")
                               .arg(clave, desc, listaColumnas(true));

    // Base rows: one per state, chapter, key and sex, in one aggregate. An
    // establishment missing from the catalogue keeps its sheets, under no state.
    const QString fuente = conIndiceEdad(QStringLiteral("temp.PASOLISDET"));
    if (!cinco) {
        db.exec(cabeza
                + QStringLiteral("SELECT s.cedocve, est.DESCRIP, l.CAPITULO, cap.DESCRIP, l.CAUSA, l.NOMBRE, %1, %2, "
                                 "'CAUSA' FROM %3 s JOIN CATCIE10 l ON l.CAUSA = s.afecprin "
                                 "LEFT JOIN CATESTADOS est ON TRIM(est.EDO) = TRIM(s.cedocve) "
                                 "LEFT JOIN CAPITULO cap ON cap.IDCAPITULO = l.CAPITULO "
                                 "GROUP BY s.cedocve, l.CAUSA, 7")
                      .arg(letraSexo(QStringLiteral("s.sexo")), columnasAgregadas(QStringLiteral("s"), true), fuente));
    } else {
        // Conditions outside List Five are left out; the entry is counted per chapter.
        db.exec(cabeza
                + QStringLiteral("SELECT s.cedocve, est.DESCRIP, l.CAPITULO, cap.DESCRIP, TRIM(l.LISTA5), lc.DESCRIP, "
                                 "%1, %2, 'LISTA' FROM %3 s JOIN CATCIE10 l ON l.CAUSA = s.afecprin "
                                 "LEFT JOIN LISTACINCO lc ON lc.LISTA5 = TRIM(l.LISTA5) "
                                 "LEFT JOIN CATESTADOS est ON TRIM(est.EDO) = TRIM(s.cedocve) "
                                 "LEFT JOIN CAPITULO cap ON cap.IDCAPITULO = l.CAPITULO "
                                 "WHERE TRIM(IFNULL(l.LISTA5, '')) <> '' "
                                 "GROUP BY s.cedocve, l.CAPITULO, TRIM(l.LISTA5), 7")
                      .arg(letraSexo(QStringLiteral("s.sexo")), columnasAgregadas(QStringLiteral("s"), true), fuente));
    }
    const QString tipoBase = cinco ? QStringLiteral("LISTA") : QStringLiteral("CAUSA");
    agregaAmbosSexos(db, QStringLiteral("temp.REPLISDET"),
                     {QStringLiteral("IdEstado"), QStringLiteral("DesEstado"), QStringLiteral("Capitulo"),
                      QStringLiteral("DesCapitulo"), clave, desc, QStringLiteral("Tipo")},
                     true);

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
    db.exec(cabeza
            + QStringLiteral("SELECT IdEstado, DesEstado, Capitulo, DesCapitulo, %1, DesCapitulo, IdSexo, %2, "
                             "'CAPITULO' FROM temp.REPLISDET WHERE Tipo = '%3' "
                             "GROUP BY IdEstado, Capitulo, IdSexo")
                  .arg(cinco ? QStringLiteral("'00' || IFNULL(Capitulo, '')") : QStringLiteral("''"), sumas(),
                       tipoBase));
    db.exec(cabeza
            + QStringLiteral("SELECT IdEstado, DesEstado, NULL, NULL, NULL, 'TOTALES', IdSexo, %1, 'TOTAL' "
                             "FROM temp.REPLISDET WHERE Tipo = '%2' GROUP BY IdEstado, IdSexo")
                  .arg(sumas(), tipoBase));

    const QString orden = cinco ? QStringLiteral("IdListaCinco") : QStringLiteral("substr(Causa, 1, 3), Tipo <> 'CATEGORIA', Causa");
    db::RowSet filas = db.rows(
        QStringLiteral("SELECT IdEstado, DesEstado, Capitulo, DesCapitulo, %1, %2, IdSexo, %3, Tipo, "
                       "CASE Tipo WHEN 'TOTAL' THEN 'total' WHEN 'CAPITULO' THEN 'grupo' ELSE '' END AS Clase "
                       "FROM temp.REPLISDET "
                       "ORDER BY IdEstado, Tipo = 'TOTAL', Capitulo, Tipo <> 'CAPITULO', %4, "
                       "CASE IdSexo WHEN 'H' THEN 0 WHEN 'M' THEN 1 WHEN 'N' THEN 2 WHEN 'A' THEN 3 ELSE 4 END, IdSexo")
            .arg(clave, desc, listaColumnas(true), orden));
    db.dropWorkTable(tabla);
    return filas;
}

report::ReportJob trabajoListaDetallada(GuardaTablas& guarda, db::ProgramState& estado, const Elecciones& el,
                                        bool cinco)
{
    const db::RowSet filas = filasListaDetallada(guarda, cinco);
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
