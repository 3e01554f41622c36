/*
 * Test helpers for the queries tests: they write sample sheets into VELMORIAS and its child
 * tables, turn rowids into sheet keys, and build criterion text. Every row of a sheet shares its
 * NOVEK, FOLIO and FECHAALTA, which is the key llavesDe reads back. siembraHojas seeds five sheets
 * across three units, and their child rows vary in kind and count.
 */
#include "support_hojas.h"

namespace vel::test {

void insertaHoja(db::Database& db, const HojaPrueba& h)
{
    // An empty admission date is stored as NULL rather than empty text, and every sheet gets the
    // same CURP.
    db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA, CEDULARESP, PATERNO, SEXO, EDAD, "
                           "FECHAINGRESO, CURP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {h.novek, h.folio, h.fechaAlta, h.cedulaResp, h.paterno, h.sexo, h.edad,
             h.fechaIngreso.isEmpty() ? QVariant() : QVariant(h.fechaIngreso), QStringLiteral("0012")});
    int n = 0;
    // NUMAFEC counts from 1 in list order. n is reset before the procedures, so NUMPROMED counts
    // from 1 too.
    for (const QString& a : h.afec)
        db.exec(QStringLiteral("INSERT INTO AFECCIONES (NOVEK, FOLIO, FECHAALTA, NUMAFEC, AFEC) VALUES (?, ?, ?, ?, ?)"),
                {h.novek, h.folio, h.fechaAlta, ++n, a});
    n = 0;
    for (const QString& p : h.promed)
        db.exec(QStringLiteral("INSERT INTO PROCEDIMIENTOS (NOVEK, FOLIO, FECHAALTA, NUMPROMED, PROMED) VALUES (?, ?, ?, ?, ?)"),
                {h.novek, h.folio, h.fechaAlta, ++n, p});
    // Cedulas carry no number, so a repeated cedula gives two equal rows.
    for (const QString& c : h.cedulas)
        db.exec(QStringLiteral("INSERT INTO INTERCONSULTAS (NOVEK, FOLIO, FECHAALTA, CEDULA) VALUES (?, ?, ?, ?)"),
                {h.novek, h.folio, h.fechaAlta, c});
    for (const QString& m : h.medicapre)
        db.exec(QStringLiteral("INSERT INTO MEDICAMENTOS (NOVEK, FOLIO, FECHAALTA, MEDICAPRE) VALUES (?, ?, ?, ?)"),
                {h.novek, h.folio, h.fechaAlta, m});
}

QVector<ui::LlaveHoja> llavesDe(db::Database& db, const std::vector<qint64>& ids)
{
    QVector<ui::LlaveHoja> r;
    for (const qint64 id : ids) {
        const db::RowSet f = db.rows(QStringLiteral("SELECT NOVEK, FOLIO, FECHAALTA FROM VELMORIAS WHERE rowid = ?"), {id});
        // A rowid with no sheet still adds a default key, so the result keeps one entry per id, in
        // the same order.
        r.push_back(f.empty() ? ui::LlaveHoja{} : ui::LlaveHoja{f.text(0, 0), f.text(0, 1), f.text(0, 2)});
    }
    return r;
}

QVector<ui::LlaveHoja> llavesFiltradas(db::Database& db, const queries::Condicion& c)
{
    // hojasFiltradas gives the rowids of the sheets meeting the condition, and they are turned
    // into keys here.
    return llavesDe(db, queries::hojasFiltradas(db, c));
}

void siembraHojas(db::Database& db)
{
    HojaPrueba a;
    a.folio = QStringLiteral("00000001");
    a.fechaAlta = QStringLiteral("2004-03-05");
    a.sexo = QStringLiteral("2");
    a.edad = 25;
    a.fechaIngreso = QStringLiteral("2004-03-04");
    a.afec = {QStringLiteral("J18"), QStringLiteral("A09"), QStringLiteral("R10")};
    a.promed = {QStringLiteral("8901")};
    // 0001234 is listed twice, so sheet a has a repeated cedula.
    a.cedulas = {QStringLiteral("0001234"), QStringLiteral("555"), QStringLiteral("0001234")};
    a.medicapre = {QStringLiteral("01010")};
    insertaHoja(db, a);

    HojaPrueba b;
    b.folio = QStringLiteral("00000002");
    b.fechaAlta = QStringLiteral("2004-02-10");
    b.sexo = QStringLiteral("1");
    b.edad = 7;
    b.cedulaResp = QStringLiteral("001");
    // The apostrophe in this surname goes in as a bound value.
    b.paterno = QStringLiteral("O'BRIEN");
    b.afec = {QStringLiteral("A09")};
    insertaHoja(db, b);

    HojaPrueba c;
    c.novek = QStringLiteral("NOVEK000002");
    c.folio = QStringLiteral("00000001");
    c.fechaAlta = QStringLiteral("2004-06-30");
    c.sexo = QStringLiteral("2");
    c.edad = 80;
    c.paterno = QStringLiteral("NÚÑEZ");
    c.medicapre = {QStringLiteral("02020"), QStringLiteral("03030")};
    insertaHoja(db, c);

    HojaPrueba d;
    d.novek = QStringLiteral("NOVEK000002");
    d.folio = QStringLiteral("00000002");
    d.fechaAlta = QStringLiteral("2004-01-02");
    d.sexo = QStringLiteral("2");
    d.edad = 41;
    // Sheet d has eight conditions and seven cedulas, the longest child lists of the seed.
    d.afec = {QStringLiteral("J18"), QStringLiteral("B01"), QStringLiteral("B02"), QStringLiteral("B03"),
              QStringLiteral("B04"), QStringLiteral("B05"), QStringLiteral("B06"), QStringLiteral("B07")};
    d.promed = {QStringLiteral("0100"), QStringLiteral("0200")};
    d.cedulas = {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("C4"),
                 QStringLiteral("C5"), QStringLiteral("C6"), QStringLiteral("C7")};
    insertaHoja(db, d);

    HojaPrueba e;
    e.novek = QStringLiteral("NOVEK000003");
    e.folio = QStringLiteral("00000009");
    e.fechaAlta = QStringLiteral("2004-12-01");
    e.sexo = QStringLiteral("1");
    // Sheet e has age 0 and no child rows.
    e.edad = 0;
    insertaHoja(db, e);
}

QString cadenaCriterio(int n, const QString& conector, const std::function<QString(int)>& termino)
{
    // Any conector other than And joins with Or. With n = 3 terms t0, t1, t2 and And, the result
    // is t0, newline, And t1, newline, And t2; an n of 0 gives an empty string.
    const QString junta = conector == QLatin1String("And") ? QStringLiteral("\nAnd ") : QStringLiteral("\n Or ");
    QString r;
    for (int i = 0; i < n; ++i)
        r += (i ? junta : QString()) + termino(i);
    return r;
}

QString criterioAnidado(int niveles)
{
    QString r = QStringLiteral("U.PATERNO Not Like '*z*'");
    for (int i = 0; i < niveles; ++i)
        r = QStringLiteral("A.AFEC = 'J18' Or U.EDAD > 1 And Not (%1)").arg(r);
    return r;
}

int parentesisDeMas(const QString& texto)
{
    int i = -1;
    // Searches for an opening parenthesis kNivelesAdmitidos + 1 times, each search starting after
    // the last hit. On text with enough of them, i ends at the first parenthesis past the admitted
    // nesting.
    for (int n = 0; n <= kNivelesAdmitidos; ++n)
        i = int(texto.indexOf(QLatin1Char('('), i + 1));
    return i;
}

} // namespace vel::test
