#include "reports/procedimientos.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/edades.h"
#include "reports/encabezados.h"

namespace vel::reports {

namespace {

QString columnasTabla()
{
    QStringList c{QStringLiteral("IdEstado TEXT"), QStringLiteral("DesEstado TEXT"), QStringLiteral("Capitulo TEXT"),
                  QStringLiteral("ProMed TEXT COLLATE NOCASE"), QStringLiteral("DesProMed TEXT"),
                  QStringLiteral("IdSexo TEXT"), QStringLiteral("Totales INTEGER")};
    for (const QString& e : columnasEdad())
        c << e + QStringLiteral(" INTEGER");
    c << QStringLiteral("Tipo TEXT");
    return c.join(QStringLiteral(", "));
}

QString sumas()
{
    QStringList s{QStringLiteral("SUM(Totales)")};
    for (const QString& e : columnasEdad())
        s << QStringLiteral("SUM(%1)").arg(e);
    return s.join(QStringLiteral(", "));
}

// A chapter's name is the description of its catalogue row of level 4.
const QString kNombreCapitulo = QStringLiteral(
    "(SELECT x.DESCRIP FROM CATCIE9MC x WHERE x.CAPITULO = %1 AND TRIM(x.NIVEL) = '4' ORDER BY x.CVE_PROC LIMIT 1)");

} // namespace

db::RowSet filasProcedimientos(GuardaTablas& guarda, LayoutProc layout)
{
    db::Database& db = guarda.db();
    const QString tabla = QStringLiteral("REPPROMED");
    guarda.agrega(tabla);
    db.createWorkTable(tabla, columnasTabla());
    const bool det = layout == LayoutProc::Detallado;
    const QString cabeza =
        QStringLiteral("INSERT INTO temp.REPPROMED (IdEstado, DesEstado, Capitulo, ProMed, DesProMed, IdSexo, %1, Tipo) ")
            .arg(listaColumnas(false));
    QStringList medidas;
    for (const QString& c : listaColumnas(false).split(QStringLiteral(", ")))
        medidas << QStringLiteral("q.") + c;

    ConsultaEdades q;
    q.desde = QStringLiteral("FROM temp.PASOPROC s LEFT JOIN CATCIE9MC p ON p.CVE_PROC = s.promed");
    q.claves = {QStringLiteral("s.cedocve"), QStringLiteral("p.CAPITULO"),
                det ? QStringLiteral("s.promed") : QStringLiteral("p.CAPITULO")};
    q.nombres = {QStringLiteral("cedocve"), QStringLiteral("capitulo"), QStringLiteral("clave")};
    q.horas.clear();
    const QString base = det ? QStringLiteral("PROCEDIMIENTO") : QStringLiteral("CAPITULO");
    db.exec(cabeza
            + QStringLiteral("SELECT q.cedocve, est.DESCRIP, q.capitulo, q.clave, %1, q.IdSexo, %2, '%3' FROM (%4) q "
                             "LEFT JOIN CATESTADOS est ON TRIM(est.EDO) = TRIM(q.cedocve)")
                  .arg(det ? QStringLiteral("(SELECT n.DESCRIP FROM CATCIE9MC n WHERE n.CVE_PROC = q.clave)")
                           : kNombreCapitulo.arg(QStringLiteral("q.capitulo")),
                       medidas.join(QStringLiteral(", ")), base, consultaEdades(q)));
    agregaAmbosSexos(db, QStringLiteral("temp.REPPROMED"),
                     {QStringLiteral("IdEstado"), QStringLiteral("DesEstado"), QStringLiteral("Capitulo"),
                      QStringLiteral("ProMed"), QStringLiteral("DesProMed"), QStringLiteral("Tipo")},
                     false);

    if (det) {
        db.exec(cabeza
                + QStringLiteral("SELECT r.IdEstado, r.DesEstado, r.Capitulo, cat.CVE_PROC, cat.DESCRIP, r.IdSexo, %1, "
                                 "'CATEGORIA' FROM temp.REPPROMED r JOIN CATCIE9MC cat ON cat.CVE_PROC = substr(r.ProMed, 1, 3) "
                                 "WHERE r.Tipo = 'PROCEDIMIENTO' GROUP BY r.IdEstado, r.Capitulo, cat.CVE_PROC, r.IdSexo")
                      .arg(sumas()));
        db.exec(cabeza
                + QStringLiteral("SELECT r.IdEstado, r.DesEstado, r.Capitulo, r.Capitulo, %1, r.IdSexo, %2, 'CAPITULO' "
                                 "FROM temp.REPPROMED r WHERE r.Tipo = 'PROCEDIMIENTO' GROUP BY r.IdEstado, r.Capitulo, r.IdSexo")
                      .arg(kNombreCapitulo.arg(QStringLiteral("r.Capitulo")), sumas()));
    }
    const QString fuenteTotal = det ? QStringLiteral("PROCEDIMIENTO") : QStringLiteral("CAPITULO");
    db.exec(cabeza
            + QStringLiteral("SELECT IdEstado, DesEstado, NULL, NULL, 'TOTALES', IdSexo, %1, 'TOTAL' "
                             "FROM temp.REPPROMED WHERE Tipo = '%2' GROUP BY IdEstado, IdSexo")
                  .arg(sumas(), fuenteTotal));

    db::RowSet leidas = db.rows(
        QStringLiteral("SELECT IdEstado, DesEstado, Capitulo, ProMed, DesProMed, IdSexo, %1, Tipo, "
                       "CASE Tipo WHEN 'TOTAL' THEN 'total' WHEN 'CAPITULO' THEN 'grupo' ELSE '' END AS Clase "
                       "FROM temp.REPPROMED ORDER BY IdEstado, Tipo = 'TOTAL', Capitulo, Tipo <> 'CAPITULO', "
                       "substr(ProMed, 1, 3), Tipo <> 'CATEGORIA', ProMed, "
                       "CASE IdSexo WHEN 'H' THEN 0 WHEN 'M' THEN 1 WHEN 'N' THEN 2 WHEN 'A' THEN 3 ELSE 4 END, IdSexo")
            .arg(listaColumnas(false)));
    db.dropWorkTable(tabla);
    return leidas;
}

db::RowSet filasProcPrincipales(db::Database& db)
{
    const qint64 total = db.scalar(QStringLiteral("SELECT count(*) FROM temp.PASOPROC")).toLongLong();
    // Ties go to the lower code; percentages are real quotients.
    db::RowSet r = db.rows(QStringLiteral(
        "SELECT CAST(row_number() OVER (ORDER BY n DESC, promed) AS TEXT) AS NUMERO, DESCRIP, promed AS PRINCIPAL, "
        "n AS VOLUMEN, n * 100.0 / ? AS PORCENTAJE FROM ("
        "SELECT s.promed, MAX(p.DESCRIP) AS DESCRIP, count(*) AS n FROM temp.PASOPROC s "
        "LEFT JOIN CATCIE9MC p ON p.CVE_PROC = s.promed GROUP BY s.promed ORDER BY n DESC, s.promed LIMIT 20) "
        "ORDER BY n DESC, promed"),
        {total > 0 ? total : 1});
    if (r.columns.isEmpty())
        r.columns = {QStringLiteral("NUMERO"), QStringLiteral("DESCRIP"), QStringLiteral("PRINCIPAL"),
                     QStringLiteral("VOLUMEN"), QStringLiteral("PORCENTAJE")};
    qint64 suma = 0;
    for (int i = 0; i < r.size(); ++i)
        suma += r.value(i, 3).toLongLong();
    r.rows.push_back({QStringLiteral("  "), QStringLiteral("  "), QString(), QVariant(), QVariant()});
    if (total > 0) {
        const qint64 resto = total - suma;
        r.rows.push_back({QString(), QStringLiteral("Los demás procedimientos"), QString(), resto,
                          double(resto) * 100.0 / double(total)});
    }
    return r;
}

report::ReportJob trabajoProcedimientos(db::ProgramState& estado, const Elecciones& el, LayoutProc layout,
                                        TipoProced tipo, const db::RowSet& filas)
{
    report::ReportJob job = report::IniciaReporte(estado);
    const bool prin = layout == LayoutProc::Principales;
    job.setTemplate(prin ? QStringLiteral("rptPMPrin") : QStringLiteral("rptPMDC"));
    const QString clase = tipo == TipoProced::Quirurgicos               ? QStringLiteral("QUIRURGICOS")
        : tipo == TipoProced::DiagnosticosTerapeuticos ? QStringLiteral("DIAGNOSTICOS Y TERAPEUTICOS")
                                                       : QStringLiteral("TODOS");
    job.setParam(QStringLiteral("Procedimientos"), prin ? clase : QStringLiteral("Procedimientos: ") + clase);
    ponEncabezados(job, el, estado.AnoActual);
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
