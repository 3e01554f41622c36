/*
 * Stores whole sheets with their child rows and fills the capture work tables for the tests.
 * guardaHojaCompleta inserts one VELMORIAS row whose columns are mostly fixed in the SQL, taking
 * only the key, surname, month and creation date from HojaGuardada and deriving the certificate
 * from the folio. It then adds one child row per list entry, keyed by the same three values.
 * llenaListasTrabajo creates the four work tables and fills them through ListasTrabajo, as the
 * list buttons would, and cuenta counts a table's rows.
 */
#include "support_velmorias.h"

#include "capture/listas_trabajo.h"
#include "db/database.h"

#include <QVariant>

namespace vel::test {

void guardaHojaCompleta(db::Database& db, const HojaGuardada& h)
{
    // The eight placeholders bind, in order: NOVEK, FOLIO, FECHAALTA, PATERNO, CERTIFICADO,
    // FECHAINGRESO (the discharge date again), MES_ESTADISTICO and FEC_CREA; every other column is
    // a literal.
    db.exec(QStringLiteral(
                "INSERT INTO VELMORIAS (NOVEK, FOLIO, CEDULARESP, FECHAALTA, PATERNO, MATERNO, NOMBRE, CURP, EDAD, "
                "CVEEDAD, SEXO, ENTRESIDENCIA, MUNRESIDENCIA, DERHAB, ZAFI, ZAFI_DV, TIPOVELMORIA, MOTATE, TIPOCAMA, "
                "ENVIADOA, MP, CERTIFICADO, AFECPRIN, IRA, PLANEDA, SOBRESEDA, FECHAINGRESO, HORASESTANCIA, "
                "MES_ESTADISTICO, HORAINIATE, MININIATE, HORATERATE, MINTERATE, FEC_CREA) VALUES "
                "(?, ?, '000000001234567', ?, ?, 'LOPEZ', 'JUAN', 'PELJ800101HDFRPN09', 30, '3', '1', '09', '015', "
                "'8', '1234567890', '12', '1', '1', '1', '5', '2', ?, 'J069', '', '', 0, ?, 2, ?, "
                "'07', '05', '09', '30', ?)"),
            // A certificate of its own for every sheet: "04" and the folio's digits.
            {h.novek, h.folio, h.fechaAlta, h.paterno,
             QStringLiteral("04") + h.folio.right(7).rightJustified(7, QLatin1Char('0')), h.fechaAlta, h.mes,
             h.fecCrea.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(h.fecCrea)});
    // The three key values are prepended to every child row's parameters, so each child insert
    // lists the key first.
    const db::Params k = {h.novek, h.folio, h.fechaAlta};
    int n = 0;
    // Conditions and procedures are numbered 1..n in list order, with n reset in between;
    // medications and consultations have no number column, so they take four values instead of
    // five.
    for (const QString& a : h.afecciones)
        db.exec(QStringLiteral("INSERT INTO AFECCIONES VALUES (?, ?, ?, ?, ?)"), k + db::Params{++n, a});
    n = 0;
    for (const QString& p : h.procedimientos)
        db.exec(QStringLiteral("INSERT INTO PROCEDIMIENTOS VALUES (?, ?, ?, ?, ?)"), k + db::Params{++n, p});
    for (const QString& m : h.medicamentos)
        db.exec(QStringLiteral("INSERT INTO MEDICAMENTOS VALUES (?, ?, ?, ?)"), k + db::Params{m});
    for (const QString& c : h.interconsultas)
        db.exec(QStringLiteral("INSERT INTO INTERCONSULTAS VALUES (?, ?, ?, ?)"), k + db::Params{c});
}

void llenaListasTrabajo(db::Database& db, const QStringList& afecciones, const QStringList& procedimientos,
                        const QStringList& medicamentos, const QStringList& interconsultas, const QString& novek)
{
    capture::ListasTrabajo listas(db);
    // All four lists are marked edited, the state the list buttons leave them in, before they are
    // filled.
    listas.setTodasEditadas(true);
    // Column sets are picked by the enum's integer value 0..3, so they must follow the order of
    // capture::Lista and of defLista's tables.
    for (int i = 0; i < 4; ++i)
        db.createWorkTable(capture::defLista(static_cast<capture::Lista>(i)).tabla,
                           i == 0   ? QStringLiteral("NUMAFEC INTEGER, AFECCION TEXT")
                           : i == 1 ? QStringLiteral("NUMPROMED INTEGER, PROCEDIMIENTO TEXT")
                           : i == 2 ? QStringLiteral("NOVEK TEXT, CEDULA TEXT")
                                    : QStringLiteral("MEDICAMENTO TEXT"));
    for (const QString& a : afecciones)
        listas.agrega(capture::Lista::Afecciones, {a});
    for (const QString& p : procedimientos)
        listas.agrega(capture::Lista::Procedimientos, {p});
    for (const QString& m : medicamentos)
        listas.agrega(capture::Lista::Medicamentos, {m});
    // A physician row also carries the unit key, which defaults to "36HG0000011" in the header.
    for (const QString& c : interconsultas)
        listas.agrega(capture::Lista::Medicos, {novek, c});
}

int cuenta(db::Database& db, const QString& tabla)
{
    // The table name is concatenated into the SQL rather than bound, so only fixed table names are
    // passed.
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + tabla).toInt();
}

} // namespace vel::test
