/*
 * Describes the capture window's boxes as data, apart from any widgets. tablaCajas gives each
 * box's tab position, column, length, frame, caption and label, and defCaja finds one entry in it.
 * conjuntoCaja and reglaCaja give the characters each text box accepts, which CajaCaptura applies
 * when it is built. textosRegistro turns a row read with columnasRegistro into box texts: it
 * prints numbers, dates and the statistical month the way the boxes show them. The remaining two
 * functions return fixed lists of box numbers. Every table is a function-local static, built on
 * its first call.
 */
#include "capture/cajas.h"

#include "capture/rs_velmorias.h"
#include "db/database.h"
#include "db/fechas.h"

namespace vel::capture {

namespace {

// kAlfanum and kNombre include Ñ (U+00D1) but kCodigo does not. kNombre has no digits but takes
// '.' and '/'.
const QString kAlfanum = QStringLiteral("0123456789ABCDEFGHIJKLMN\u00d1OPQRSTUVWXYZ");
const QString kDigitos = QStringLiteral("0123456789");
const QString kNombre = QStringLiteral("ABCDEFGHIJKLMN\u00d1OPQRSTUVWXYZ./");
const QString kCodigo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

// Boxes that take a blank before their set is consulted.
bool tomaBlanco(int indice)
{
    // Per the table, these are CERTIFICADO (12) and the three name boxes (59 to 61); reglaCaja
    // adds the blank to their sets.
    return indice == 12 || indice == 59 || indice == 60 || indice == 61;
}

QString textoDe(const QVariant& v)
{
    // A null or invalid value shows as an empty box.
    if (v.isNull() || !v.isValid())
        return {};
    // A whole double prints without a fraction: 25.0 shows "25", while 2.5 shows "2.5".
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return d == static_cast<double>(static_cast<qlonglong>(d)) ? QString::number(static_cast<qlonglong>(d))
                                                                   : QString::number(d);
    }
    return v.toString();
}

// A stored date as the boxes show it; a value that is no ISO date shows as stored.
QString fechaDe(const QVariant& v)
{
    // The stored value is first turned into text, then read as ISO. When isoATexto gives nothing,
    // the raw stored text is shown instead.
    const QString t = textoDe(v);
    const QString f = db::isoATexto(t);
    return f.isEmpty() ? t : f;
}

} // namespace

const std::vector<DefCaja>& tablaCajas()
{
    using M = Marco;
    // Rows in order: box, tab, column, maximum length, frame, caption, description label, orange
    // flag. The rows with an empty column (22, 17, 65, 18) are list entry boxes. The last two
    // rows, 19 and 35, are the orange display boxes; box 35 has maximum 0, meaning no limit.
    static const std::vector<DefCaja> tabla = {
        {Caja::txt(5), 0, QStringLiteral("NOVEK"), 11, M::Cabecera, QStringLiteral("NOVEK :"), 52, false},
        {Caja::txt(0), 1, QStringLiteral("CEDULARESP"), 15, M::Cabecera, QStringLiteral("M\u00e9dico Responsable :"), 18, false},
        {Caja::txt(6), 2, QStringLiteral("FOLIO"), 8, M::Cabecera, QStringLiteral(" Folio :"), -1, false},
        {Caja::msk(0), 3, QStringLiteral("FECHAINGRESO"), 10, M::Cabecera, QStringLiteral("Fecha y hora de Ingreso:"), -1, false},
        {Caja::txt(24), 4, QStringLiteral("HORAINIATE"), 2, M::Cabecera, QString(), -1, false},
        {Caja::txt(25), 5, QStringLiteral("MININIATE"), 2, M::Cabecera, QStringLiteral(":"), -1, false},
        {Caja::msk(2), 6, QStringLiteral("FECHAALTA"), 10, M::Cabecera, QStringLiteral("Fecha y hora de Alta:"), -1, false},
        {Caja::txt(26), 7, QStringLiteral("HORATERATE"), 2, M::Cabecera, QString(), -1, false},
        {Caja::txt(27), 8, QStringLiteral("MINTERATE"), 2, M::Cabecera, QStringLiteral(":"), -1, false},
        {Caja::txt(59), 9, QStringLiteral("PATERNO"), 15, M::Hoja, QStringLiteral("Paterno :"), -1, false},
        {Caja::txt(60), 10, QStringLiteral("MATERNO"), 15, M::Hoja, QStringLiteral("Materno :"), -1, false},
        {Caja::txt(61), 11, QStringLiteral("NOMBRE"), 25, M::Hoja, QStringLiteral("Nombre(s) :"), -1, false},
        {Caja::txt(15), 12, QStringLiteral("CURP"), 18, M::Hoja, QStringLiteral("CURP :"), -1, false},
        {Caja::txt(8), 13, QStringLiteral("EDAD"), 3, M::Hoja, QStringLiteral("Edad :"), -1, false},
        {Caja::txt(10), 14, QStringLiteral("CVEEDAD"), 1, M::Hoja, QString(), 0, false},
        {Caja::txt(62), 15, QStringLiteral("SEXO"), 1, M::Hoja, QStringLiteral("Sexo :"), 5, false},
        {Caja::txt(2), 16, QStringLiteral("ENTRESIDENCIA"), 2, M::Hoja, QStringLiteral("Estado de Residencia :"), 23, false},
        {Caja::txt(4), 17, QStringLiteral("MUNRESIDENCIA"), 3, M::Hoja, QStringLiteral("Municipio de Residencia :"), 26, false},
        {Caja::txt(11), 18, QStringLiteral("DERHAB"), 1, M::Hoja, QStringLiteral("DerechoHab :"), 7, false},
        {Caja::txt(28), 19, QStringLiteral("ZAFI"), 10, M::Hoja, QStringLiteral("Afiliaci\u00f3n :"), -1, false},
        {Caja::txt(13), 20, QStringLiteral("ZAFI_DV"), 2, M::Hoja, QStringLiteral("-"), -1, false},
        {Caja::txt(3), 21, QStringLiteral("TIPOVELMORIA"), 1, M::Hoja, QStringLiteral("Tipo de Velmoria :"), 25, false},
        {Caja::txt(14), 22, QStringLiteral("MOTATE"), 1, M::Hoja, QStringLiteral("Motivo de Atenci\u00f3n :"), 16, false},
        {Caja::txt(29), 23, QStringLiteral("TIPOCAMA"), 1, M::Hoja, QStringLiteral("Tipo de Cama :"), 12, false},
        {Caja::txt(23), 24, QStringLiteral("ENVIADOA"), 1, M::Hoja, QStringLiteral("Enviado a :"), 30, false},
        {Caja::txt(1), 25, QStringLiteral("MP"), 1, M::Hoja, QStringLiteral("MP:"), 21, false},
        {Caja::txt(12), 26, QStringLiteral("CERTIFICADO"), 9, M::Hoja, QStringLiteral("Folio del Certificado de Defunci\u00f3n :"), -1, false},
        {Caja::txt(22), 27, QString(), 4, M::Hoja, QStringLiteral("Afecci\u00f3nes Tratadas"), 119, false},
        {Caja::txt(31), 29, QStringLiteral("AFECPRIN"), 4, M::Hoja, QStringLiteral("Afeccion Principal:"), 14, false},
        {Caja::txt(17), 30, QString(), 4, M::Hoja,
         QStringLiteral("Procedimientos Diagnosticos, Terapeuticos y Quir\u00fargicos"), 11, false},
        {Caja::txt(65), 32, QString(), 15, M::Hoja, QStringLiteral("M\u00e9dicos de Interconsulta"), 3, false},
        {Caja::txt(18), 34, QString(), 5, M::Hoja, QStringLiteral("Medicamentos"), 13, false},
        {Caja::txt(20), 36, QStringLiteral("IRA"), 1, M::Menores, QStringLiteral("IRAS"), 17, false},
        {Caja::txt(21), 37, QStringLiteral("PLANEDA"), 1, M::Menores, QStringLiteral("Plan :"), -1, false},
        {Caja::txt(30), 38, QStringLiteral("SOBRESEDA"), 1, M::Menores, QStringLiteral("No. Sobres :"), -1, false},
        {Caja::txt(19), 83, QStringLiteral("HORASESTANCIA"), 14, M::Cabecera, QStringLiteral("Horas Estancia"), -1, true},
        {Caja::txt(35), 84, QStringLiteral("MES_ESTADISTICO"), 0, M::Cabecera, QStringLiteral("Mes Estad\u00edstico"), -1, true},
    };
    return tabla;
}

const DefCaja* defCaja(Caja caja)
{
    // A linear search. A box that is not in the table gives nullptr, so callers must check the
    // result.
    for (const DefCaja& d : tablaCajas())
        if (d.caja == caja)
            return &d;
    return nullptr;
}

QString conjuntoCaja(int indice)
{
    // Box numbers that are not listed here fall to the default and get an empty set; display boxes
    // 19 and 35 are such boxes.
    switch (indice) {
    case 0: case 5: case 15: case 65:
        return kAlfanum;
    case 2: case 4: case 6: case 8: case 12: case 13: case 18: case 24: case 25: case 26: case 27: case 28:
        return kDigitos;
    case 59: case 60: case 61:
        return kNombre;
    case 10:
        // CVEEDAD: units 0 to 3 match the rows of kLimitesEdad, and 9 is the unit ValidaEdad
        // answers by setting the age to 999.
        return QStringLiteral("01239");
    case 1: case 20:
        return QStringLiteral("12");
    case 21:
        return QStringLiteral("ABC");
    case 30:
        return QStringLiteral("12345");
    case 62:
        return QStringLiteral("129");
    case 11:
        // DERHAB accepts digits plus the two letters G and P.
        return QStringLiteral("0123456789GP");
    case 14:
        return QStringLiteral("12349");
    case 3:
        return QStringLiteral("123");
    case 29:
        return QStringLiteral("1239");
    case 17: case 22: case 31:
        return kCodigo;
    case 23:
        return QStringLiteral("12345679");
    default:
        return {};
    }
}

ui::ReglaTexto reglaCaja(int indice)
{
    ui::ReglaTexto r;
    // Lista mode: only the characters in caracteres are accepted.
    r.conjunto = ui::ReglaTexto::Conjunto::Lista;
    r.caracteres = conjuntoCaja(indice);
    // The blank is added to a copy of the set, so conjuntoCaja itself still reports the set
    // without it.
    if (tomaBlanco(indice))
        r.caracteres += QLatin1Char(' ');
    return r;
}

std::vector<std::pair<Caja, QString>> textosRegistro(db::Database& db, const QVariantList& fila)
{
    const QStringList& cols = columnasRegistro();
    // A column missing from columnasRegistro gives index -1. QList::value returns a default
    // QVariant for that, so the box shows "".
    auto v = [&](const char* col) { return fila.value(cols.indexOf(QLatin1String(col))); };
    auto t = [&](const char* col) { return textoDe(v(col)); };

    std::vector<std::pair<Caja, QString>> r;
    // Exactly 33 entries are added below: 31 text and date boxes by column, plus box 35 and the
    // four time boxes.
    r.reserve(33);
    auto caja = [&](int i, const char* col) { r.emplace_back(Caja::txt(i), t(col)); };
    caja(5, "NOVEK");
    caja(6, "FOLIO");
    caja(0, "CEDULARESP");
    r.emplace_back(Caja::msk(2), fechaDe(v("FECHAALTA")));
    caja(59, "PATERNO");
    caja(60, "MATERNO");
    caja(61, "NOMBRE");
    caja(15, "CURP");
    // The unit box 10 comes before age box 8, following the governing-box-first order the header
    // describes.
    caja(10, "CVEEDAD");
    caja(8, "EDAD");
    caja(62, "SEXO");
    caja(2, "ENTRESIDENCIA");
    caja(4, "MUNRESIDENCIA");
    caja(11, "DERHAB");
    caja(28, "ZAFI");
    caja(13, "ZAFI_DV");
    caja(3, "TIPOVELMORIA");
    caja(14, "MOTATE");
    caja(29, "TIPOCAMA");
    caja(23, "ENVIADOA");
    caja(1, "MP");
    caja(12, "CERTIFICADO");
    caja(31, "AFECPRIN");
    caja(20, "IRA");
    caja(21, "PLANEDA");
    caja(30, "SOBRESEDA");
    r.emplace_back(Caja::msk(0), fechaDe(v("FECHAINGRESO")));
    caja(19, "HORASESTANCIA");

    // The month's name from the catalogue; a month the catalogue lacks, or
    // none at all, is "not specified".
    const QString mes = t("MES_ESTADISTICO");
    bool ok = false;
    // The stored text is read as a number from its first two characters: "3" gives 3, while an
    // empty value fails to parse and keeps "NO ESPECIFICADO". A stored 0, which mesDeCaja writes
    // for that text, also keeps it when CatMeses has no row for 0.
    const int numero = mes.trimmed().left(2).trimmed().toInt(&ok);
    QString caja35 = QStringLiteral("NO ESPECIFICADO");
    if (ok) {
        // db.rows may throw DbError, and that error passes straight to the caller.
        const db::RowSet m = db.rows(QStringLiteral("SELECT MES FROM CatMeses WHERE IDMES = ?"), {numero});
        if (!m.empty())
            caja35 = mes + QLatin1Char(' ') + m.text(0, 0);
    }
    r.emplace_back(Caja::txt(35), caja35);

    caja(24, "HORAINIATE");
    caja(25, "MININIATE");
    caja(26, "HORATERATE");
    caja(27, "MINTERATE");
    return r;
}

const std::vector<int>& cajasLimpiaCampos()
{
    // Boxes 5 (NOVEK) and 0 (CEDULARESP) are not in this list.
    static const std::vector<int> cajas = {6,  59, 60, 61, 15, 8,  10, 62, 2,  4,  11, 28, 13, 3,  14, 29, 23,
                                           1,  12, 22, 31, 17, 65, 18, 20, 21, 30, 24, 25, 26, 27, 35, 19};
    return cajas;
}

const std::vector<int>& cajasDependientes()
{
    // Boxes 20, 21 and 30 are also the ones ValidaIRAEDA turns on or off.
    static const std::vector<int> cajas = {28, 13, 14, 29, 1, 12, 20, 21, 30};
    return cajas;
}

} // namespace vel::capture
