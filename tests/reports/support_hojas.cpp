/*
 * Builds test data for the selection and report tests: fixed unit keys, one VELMORIAS sheet per
 * guardaHoja call, a twelve-sheet fixture plus two extra CATNOVEK units, and a query listing the
 * folios a selection condition picks. llenaSeleccion writes through guardaHoja, and foliosElegidos
 * reads what was stored, so the fixture must be filled before folios are asked for.
 */
#include "support_hojas.h"

#include "reports/seleccion.h"

namespace vel::test {

const QString kU1 = QStringLiteral("DVSSA000020");
const QString kU2 = QStringLiteral("DVSSA000101");
const QString kU3 = QStringLiteral("MLSSA000013");
const QString kUX = QStringLiteral("ZZSSA999999");
const QString kUP = QStringLiteral("PRIVADO");
const QString kUQ = QStringLiteral("AB'CD000001");

void guardaHoja(db::Database& db, const HojaPrueba& h)
{
    // FECHAALTA and FECHAINGRESO both take h.fecha. Surname, name and an empty CERTIFICADO are the
    // same for every sheet, and the eleven bound values follow the column list in order.
    db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA, FECHAINGRESO, CVEEDAD, EDAD, SEXO, DERHAB, "
                           "AFECPRIN, ENVIADOA, HORASESTANCIA, PATERNO, NOMBRE, CERTIFICADO) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'PEREZ', 'ANA', '')"),
            {h.novek, h.folio, h.fecha, h.fecha, h.cveedad, h.edad, h.sexo, h.derhab, h.afecprin, h.enviadoa, h.horas});
}

void llenaSeleccion(db::Database& db)
{
    // INSERT OR REPLACE lets the call run on a catalogue that already holds these keys; each
    // doubled quote stores one apostrophe.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CATNOVEK (NOVEK, DESCUNIDAD, CEDOCVE, CJURCVE, CMPOCVE, CLOCCVE, CINSCVE, CTUNCVE) "
                           "VALUES ('PRIVADO', 'CLINICA PRIVADA', '09', '02', '004', '0012', '2', 'N'), "
                           "('AB''CD000001', 'CLINICA O''HARA', '36', '01', '001', '0001', '1', 'M')"));
    const HojaPrueba hojas[] = {
        {"F01", kU1, "2004-01-10", "3", 30, "1", "1", "A000", "1", 5},
        {"F02", kU1, "2004-03-31", "3", 1, "2", "2", "A010", "5", 7},
        {"F03", kU2, "2004-04-01", "2", 6, "1", "1", "A000", "1", 1},
        {"F04", kU2, "2004-06-15", "3", 4, "9", "0", "A020", "5", 2},
        {"F05", kU3, "2004-07-01", "3", 5, "2", "1", "A000", "1", 3},
        {"F06", kU3, "2004-12-25", "0", 99, "1", "1", "A010", "1", 1},
        {"F07", kUX, "2004-05-05", "3", 999, "2", "1", "A000", "1", 4},
        {"F08", kU1, "2004-02-02", "9", 999, "1", "2", "A020", "1", 1},
        {"F09", kU3, "2004-08-08", "1", 10, "2", "2", "A000", "1", 1},
        {"F10", kU2, "2004-09-09", "3", 85, "1", "1", "A010", "1", 1},
        {"F11", kUP, "2004-10-10", "3", 40, "1", "1", "A000", "1", 1},
        {"F12", kUQ, "2004-10-11", "3", 40, "2", "1", "A000", "1", 1},
    };
    for (const HojaPrueba& h : hojas)
        guardaHoja(db, h);
}

reports::Elecciones eleccionesTodo(reports::VentanaReporte v)
{
    reports::Elecciones el;
    el.ventana = v;
    el.todasUnidades = true;
    el.todosDerechos = true;
    el.todosGrupos = true;
    return el;
}

QStringList foliosElegidos(db::Database& db, const reports::Elecciones& el, const reports::ExtrasSeleccion& extras)
{
    const reports::Condicion c = reports::condicionSeleccion(el, extras);
    // The LEFT JOIN keeps sheets whose unit has no CATNOVEK row, such as kUX, so the condition can
    // judge them. Its where() text is appended and its values are bound as given.
    const db::RowSet r = db.rows(
        QStringLiteral("SELECT e.FOLIO FROM VELMORIAS e LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK") + c.where()
            + QStringLiteral(" ORDER BY e.FOLIO"),
        c.valores);
    QStringList l;
    for (int i = 0; i < r.size(); ++i)
        l << r.text(i, 0);
    return l;
}

} // namespace vel::test
