/*
 * Writes a sheet to VELMORIAS together with its four child lists, rewrites it, or deletes it.
 * Alta_Velmoria and ModificaVelmoria build their parameters from the sheet's boxes, turning number
 * and date boxes into stored values through the local helpers. insertaListas then copies each list
 * from its temp work table under the sheet's key. Each public operation opens a db::Transaction
 * and reaches commit only after every statement has succeeded, so a throw anywhere along the way
 * skips the commit. Child rows are always deleted before the parent row, or before the lists are
 * written again.
 */
#include "capture/almacen.h"

#include "db/database.h"
#include "db/fechas.h"

namespace vel::capture {

namespace {

// A number column fed from a box: the number when the box holds one, NULL
// when it is empty, else the text as typed (the column keeps what it gets).
QVariant numero(const QString& texto)
{
    // Emptiness is judged on the trimmed text, so "   " stores NULL. The fallback keeps the
    // untrimmed original: " 12 " stores 12, while "1A" stores the text "1A".
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(texto);
}

QString fechaAltaIso(const Hoja& hoja)
{
    // FECHAALTA is part of the key, so a box that holds no date must fail here rather than store
    // NULL. Alta_Velmoria calls this before its transaction opens, so nothing has been written
    // when it throws.
    const QString iso = db::textoAIso(hoja.msk(2));
    if (iso.isEmpty())
        throw db::DbError(db::DbError::Kind::Other, 0,
                          QStringLiteral("La fecha de alta \"%1\" no es una fecha.").arg(hoja.msk(2)));
    return iso;
}

// The admission date as stored: ISO, or NULL when the box holds no date.
QVariant fechaIngreso(const Hoja& hoja)
{
    // Unlike the discharge date, an admission box that holds no date is not an error; it simply
    // stores NULL.
    const QString iso = db::textoAIso(hoja.msk(0));
    return iso.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(iso);
}

void insertaListas(db::Database& db, const ui::LlaveHoja& llave)
{
    // The same key triple fills the three leading placeholders of all four statements.
    const db::Params k = {llave.novek, llave.folio, llave.fechaAlta};
    // The work tables keep the rows in list order; ROW_NUMBER numbers them
    // 1..n as they stand, whatever numbers the list carried.
    db.exec(QStringLiteral("INSERT INTO PROCEDIMIENTOS (NOVEK, FOLIO, FECHAALTA, NUMPROMED, PROMED) "
                           "SELECT ?, ?, ?, ROW_NUMBER() OVER (ORDER BY rowid), PROCEDIMIENTO "
                           "FROM temp.TMPGRIDPROCED ORDER BY rowid"),
            k);
    // AFECCIONES takes its NUMAFEC numbering the same way as PROCEDIMIENTOS does above.
    db.exec(QStringLiteral("INSERT INTO AFECCIONES (NOVEK, FOLIO, FECHAALTA, NUMAFEC, AFEC) "
                           "SELECT ?, ?, ?, ROW_NUMBER() OVER (ORDER BY rowid), AFECCION "
                           "FROM temp.TMPGRIDAFEC ORDER BY rowid"),
            k);
    // INTERCONSULTAS and MEDICAMENTOS have no number column, so only the rowid order of the
    // inserts carries the list order.
    db.exec(QStringLiteral("INSERT INTO INTERCONSULTAS (NOVEK, FOLIO, FECHAALTA, CEDULA) "
                           "SELECT ?, ?, ?, CEDULA FROM temp.TMPGRIDMEDICO ORDER BY rowid"),
            k);
    db.exec(QStringLiteral("INSERT INTO MEDICAMENTOS (NOVEK, FOLIO, FECHAALTA, MEDICAPRE) "
                           "SELECT ?, ?, ?, MEDICAMENTO FROM temp.TMPGRIDMEDIC ORDER BY rowid"),
            k);
}

void borraListas(db::Database& db, const ui::LlaveHoja& llave)
{
    const db::Params k = {llave.novek, llave.folio, llave.fechaAlta};
    // Each statement takes the same three key parameters; a sheet with no rows in one of these
    // tables deletes nothing there and raises no error.
    for (const char* tabla : {"MEDICAMENTOS", "PROCEDIMIENTOS", "AFECCIONES", "INTERCONSULTAS"})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE NOVEK = ? AND FOLIO = ? AND FECHAALTA = ?")
                    .arg(QLatin1String(tabla)),
                k);
}

// Only builds the error; callers throw it. The discharge date goes back to its display form for
// the message.
db::DbError sinHoja(const ui::LlaveHoja& llave)
{
    return db::DbError(db::DbError::Kind::Other, 0,
                       QStringLiteral("No se encontró la hoja %1, folio %2, alta %3.")
                           .arg(llave.novek, llave.folio, db::isoATexto(llave.fechaAlta)));
}

} // namespace

// Skips only plain spaces, then reads digits up to the first non-digit: " 12ab" gives 12, while
// "abc", "-3" and "" give 0. The loop stops as soon as the value passes 1000000000.
int valorNumerico(const QString& texto)
{
    int i = 0;
    while (i < texto.size() && texto[i] == QLatin1Char(' '))
        ++i;
    qlonglong n = 0;
    bool alguno = false;
    for (; i < texto.size() && texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9'); ++i) {
        n = n * 10 + (texto[i].unicode() - '0');
        alguno = true;
        if (n > 1000000000)
            break;
    }
    return alguno ? static_cast<int>(n) : 0;
}

int mesDeCaja(const QString& caja35)
{
    // The first two characters after trimming: "3 MARZO" gives "3 ", which reads 3; "12 DIC" gives
    // 12; "NO ESPECIFICADO" gives 0.
    return valorNumerico(caja35.trimmed().left(2));
}

ui::LlaveHoja llaveDe(const Hoja& hoja)
{
    // Unlike fechaAltaIso this never throws: a box that holds no date yields whatever textoAIso
    // returns for it, which the other helpers treat as empty.
    return {hoja.txt(5), hoja.txt(6), db::textoAIso(hoja.msk(2))};
}

void Alta_Velmoria(db::Database& db, const Hoja& hoja, const QDate& hoy)
{
    // The key is taken from the boxes themselves; fechaAltaIso may throw here, before any
    // transaction exists.
    const ui::LlaveHoja llave{hoja.txt(5), hoja.txt(6), fechaAltaIso(hoja)};
    // There are 34 values, in exactly the order of the column list below. EDAD and HORASESTANCIA
    // go through numero, SOBRESEDA through valorNumerico, MES_ESTADISTICO through mesDeCaja, and
    // FEC_CREA comes from hoy.
    const db::Params valores = {
        llave.novek,       llave.folio,        hoja.txt(0),   llave.fechaAlta, hoja.txt(59),
        hoja.txt(60),      hoja.txt(61),       hoja.txt(15),  numero(hoja.txt(8)), hoja.txt(10),
        hoja.txt(62),      hoja.txt(2),        hoja.txt(4),   hoja.txt(11),    hoja.txt(28),
        hoja.txt(13),      hoja.txt(3),        hoja.txt(14),  hoja.txt(29),    hoja.txt(23),
        hoja.txt(1),       hoja.txt(12),       hoja.txt(31),  hoja.txt(20),    hoja.txt(21),
        valorNumerico(hoja.txt(30)), fechaIngreso(hoja), numero(hoja.txt(19)), mesDeCaja(hoja.txt(35)),
        hoja.txt(24),      hoja.txt(25),       hoja.txt(26),  hoja.txt(27),    db::aIso(hoy),
    };
    db::Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, CEDULARESP, FECHAALTA, PATERNO, MATERNO, "
                           "NOMBRE, CURP, EDAD, CVEEDAD, SEXO, ENTRESIDENCIA, MUNRESIDENCIA, DERHAB, ZAFI, "
                           "ZAFI_DV, TIPOVELMORIA, MOTATE, TIPOCAMA, ENVIADOA, MP, CERTIFICADO, AFECPRIN, IRA, "
                           "PLANEDA, SOBRESEDA, FECHAINGRESO, HORASESTANCIA, MES_ESTADISTICO, HORAINIATE, "
                           "MININIATE, HORATERATE, MINTERATE, FEC_CREA) VALUES (") +
                db::placeholders(34) + QLatin1Char(')'),
            valores);
    // The lists go inside the same transaction, so a failure in any list insert also leaves the
    // parent row uncommitted.
    insertaListas(db, llave);
    tx.commit();
}

void ModificaVelmoria(db::Database& db, const Hoja& hoja, const ui::LlaveHoja& llave)
{
    db::Transaction tx(db);
    // Boxes 0, 59, 60 and 61 are stored trimmed here, but as typed by Alta_Velmoria. The value
    // order follows the SET list, which has CVEEDAD before EDAD, and the key values follow the
    // WHERE order NOVEK, FECHAALTA, FOLIO.
    const int n = db.exec(
        QStringLiteral("UPDATE VELMORIAS SET CEDULARESP = ?, PATERNO = ?, MATERNO = ?, NOMBRE = ?, CURP = ?, "
                       "CVEEDAD = ?, EDAD = ?, SEXO = ?, ENTRESIDENCIA = ?, MUNRESIDENCIA = ?, DERHAB = ?, "
                       "ZAFI = ?, ZAFI_DV = ?, TIPOVELMORIA = ?, MOTATE = ?, TIPOCAMA = ?, ENVIADOA = ?, MP = ?, "
                       "CERTIFICADO = ?, AFECPRIN = ?, IRA = ?, PLANEDA = ?, SOBRESEDA = ?, FECHAINGRESO = ?, "
                       "HORASESTANCIA = ?, MES_ESTADISTICO = ?, HORAINIATE = ?, MININIATE = ?, HORATERATE = ?, "
                       "MINTERATE = ? WHERE NOVEK = ? AND FECHAALTA = ? AND FOLIO = ?"),
        {hoja.recortado(0), hoja.recortado(59), hoja.recortado(60), hoja.recortado(61), hoja.txt(15),
         hoja.txt(10), numero(hoja.txt(8)), hoja.txt(62), hoja.txt(2), hoja.txt(4), hoja.txt(11),
         hoja.txt(28), hoja.txt(13), hoja.txt(3), hoja.txt(14), hoja.txt(29), hoja.txt(23), hoja.txt(1),
         hoja.txt(12), hoja.txt(31), hoja.txt(20), hoja.txt(21), valorNumerico(hoja.txt(30)), fechaIngreso(hoja),
         numero(hoja.txt(19)), mesDeCaja(hoja.txt(35)), hoja.txt(24), hoja.txt(25), hoja.txt(26), hoja.txt(27),
         llave.novek, llave.fechaAlta, llave.folio});
    // A count of zero means the key no longer matches a stored sheet; throwing here skips the
    // commit.
    if (n != 1)
        throw sinHoja(llave);
    // The old rows are deleted and all of them inserted again, so the lists are renumbered 1..n
    // from the current work tables.
    borraListas(db, llave);
    insertaListas(db, llave);
    tx.commit();
}

void BorraVelmoria(db::Database& db, const ui::LlaveHoja& llave)
{
    db::Transaction tx(db);
    // The children go first. If the parent row then turns out to be missing, the throw below skips
    // the commit, and these deletes are not kept.
    borraListas(db, llave);
    const int n = db.exec(QStringLiteral("DELETE FROM VELMORIAS WHERE NOVEK = ? AND FECHAALTA = ? AND FOLIO = ?"),
                          {llave.novek, llave.fechaAlta, llave.folio});
    if (n != 1)
        throw sinHoja(llave);
    tx.commit();
}

} // namespace vel::capture
