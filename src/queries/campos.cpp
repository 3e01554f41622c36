#include "queries/campos.h"

#include "db/database.h"
#include "db/pliegue.h"

namespace vel::queries {

QString tablaDeAlias(QChar alias)
{
    // The letter is upper-cased first, so 'u' and 'U' both give the record table.
    switch (alias.toUpper().unicode()) {
    case 'U': return QStringLiteral("VELMORIAS");
    case 'A': return QStringLiteral("AFECCIONES");
    case 'P': return QStringLiteral("PROCEDIMIENTOS");
    case 'I': return QStringLiteral("INTERCONSULTAS");
    case 'M': return QStringLiteral("MEDICAMENTOS");
    default: return {};
    }
}

QString Campo::tabla() const
{
    // A null alias marks a catalogue-mode field, whose only table is the catalogue.
    return alias.isNull() ? QStringLiteral("CATCIE10") : tablaDeAlias(alias);
}

QString Campo::sql() const
{
    const QString col = db::quoteIdentifier(columna);
    // A null alias leaves the column unqualified, because catalogue conditions read one table and
    // need no alias.
    return alias.isNull() ? col : QString(alias) + QLatin1Char('.') + col;
}

QString Campo::comparado() const
{
    // Only folded fields are wrapped in the folding function; every other field compares exactly
    // as sql() names it.
    return plegado ? QStringLiteral("%1(%2)").arg(QLatin1String(db::kFuncionPliega), sql()) : sql();
}

namespace {

const QStringList& columnasRegistro()
{
    static const QStringList c = {
        QStringLiteral("NOVEK"), QStringLiteral("FOLIO"), QStringLiteral("FECHAALTA"),
        QStringLiteral("CEDULARESP"), QStringLiteral("PATERNO"), QStringLiteral("MATERNO"),
        QStringLiteral("NOMBRE"), QStringLiteral("CURP"), QStringLiteral("EDAD"),
        QStringLiteral("CVEEDAD"), QStringLiteral("SEXO"), QStringLiteral("ENTRESIDENCIA"),
        QStringLiteral("MUNRESIDENCIA"), QStringLiteral("DERHAB"), QStringLiteral("ZAFI"),
        QStringLiteral("ZAFI_DV"), QStringLiteral("TIPOVELMORIA"), QStringLiteral("MOTATE"),
        QStringLiteral("TIPOCAMA"), QStringLiteral("ENVIADOA"), QStringLiteral("MP"),
        QStringLiteral("CERTIFICADO"), QStringLiteral("AFECPRIN"), QStringLiteral("IRA"),
        QStringLiteral("PLANEDA"), QStringLiteral("SOBRESEDA"), QStringLiteral("FECHAINGRESO"),
        QStringLiteral("HORASESTANCIA"), QStringLiteral("MES_ESTADISTICO")};
    return c;
}

Clase claseRegistro(const QString& col)
{
    // Any column not listed here or in the date test is treated as text.
    if (col == QLatin1String("EDAD") || col == QLatin1String("SOBRESEDA")
        || col == QLatin1String("HORASESTANCIA") || col == QLatin1String("MES_ESTADISTICO"))
        return Clase::Numero;
    if (col == QLatin1String("FECHAALTA") || col == QLatin1String("FECHAINGRESO"))
        return Clase::Fecha;
    return Clase::Texto;
}

bool esNombre(const QString& col)
{
    return col == QLatin1String("PATERNO") || col == QLatin1String("MATERNO") || col == QLatin1String("NOMBRE");
}

QVector<Campo> hazHojas()
{
    QVector<Campo> v;
    for (const QString& c : columnasRegistro())
        v.push_back({QStringLiteral("U.") + c, QLatin1Char('U'), c, claseRegistro(c), esNombre(c)});
    // Child fields keep the default plegado of false, so their values are compared with the case
    // as stored.
    v.push_back({QStringLiteral("A.AFEC"), QLatin1Char('A'), QStringLiteral("AFEC"), Clase::Texto});
    v.push_back({QStringLiteral("P.PROMED"), QLatin1Char('P'), QStringLiteral("PROMED"), Clase::Texto});
    v.push_back({QStringLiteral("I.CEDULA"), QLatin1Char('I'), QStringLiteral("CEDULA"), Clase::Texto});
    v.push_back({QStringLiteral("M.MEDICAPRE"), QLatin1Char('M'), QStringLiteral("MEDICAPRE"), Clase::Texto});
    return v;
}

QVector<Campo> hazCie10()
{
    // Every column of the catalogue is text; only the diagnosis name is a name.
    static const char* const cols[] = {
        "CAUSA", "NOMBRE", "LSEX", "LINF", "LSUP", "TRIV", "ERRAD", "NOTSEMANAL", "NIN", "NO_CBD",
        "A", "NO_APH", "NOTDIARIA", "NINMTOBS", "ACTUALIZAC", "MORVEL", "KQ_MORBI", "KQ_MORTA",
        "PRINMORBI", "PRINMORTA", "CAPITULO", "LISTA1", "GRUPO1", "LISTA5", "LGBD190", "LGBD165"};
    QVector<Campo> v;
    for (const char* c : cols)
        v.push_back({QString::fromLatin1(c), QChar(), QString::fromLatin1(c), Clase::Texto, qstrcmp(c, "NOMBRE") == 0});
    return v;
}

} // namespace

const QVector<Campo>& camposModo(Modo modo)
{
    // Both vectors are built once, on the first call. Later calls return the same objects, which
    // keeps pointers into them valid.
    static const QVector<Campo> hojas = hazHojas();
    static const QVector<Campo> cie = hazCie10();
    return modo == Modo::Cie10 ? cie : hojas;
}

const Campo* buscaCampo(Modo modo, const QString& nombre)
{
    const QString n = nombre.trimmed();
    // Linear scan with a case-insensitive compare; the first match wins, so " u.edad " finds
    // U.EDAD.
    for (const Campo& c : camposModo(modo))
        if (c.nombre.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const QStringList& camposOrigen()
{
    static const QStringList l = [] {
        // Keeps the hazHojas order: record columns first, then AFEC, PROMED, CEDULA and MEDICAPRE.
        QStringList r = columnasRegistro();
        r << QStringLiteral("AFEC") << QStringLiteral("PROMED") << QStringLiteral("CEDULA")
          << QStringLiteral("MEDICAPRE");
        return r;
    }();
    return l;
}

const Campo* campoDeOrigen(const QString& nombre)
{
    const QStringList& o = camposOrigen();
    const int i = o.indexOf(nombre.trimmed().toUpper());
    // The index is shared with the Hojas vector. For example, " edad " becomes "EDAD" at index 8,
    // which gives U.EDAD, and "AFEC" at index 29 gives A.AFEC.
    return i < 0 ? nullptr : &camposModo(Modo::Hojas)[i];
}

QString nombreModo(Modo modo)
{
    return modo == Modo::Cie10 ? QStringLiteral("CATCIE10") : QStringLiteral("VELMORIAS");
}

} // namespace vel::queries
