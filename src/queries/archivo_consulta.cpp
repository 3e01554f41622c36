/*
 * Writes and reads the fixed-width query record saved by the filter builder and the export window,
 * and checks the file name it goes under. codificaConsulta converts each text to Windows-1252 and
 * pads it to its width, refusing rather than cutting. decodificaConsulta checks the caller code,
 * kind and length before taking fields apart at fixed offsets, then validates the export names.
 * Both depend on the widths below.
 */
#include "queries/archivo_consulta.h"

#include "queries/cp1252.h"

#include <QFileInfo>

namespace vel::queries {

namespace {

// The widths add up to the offsets used when reading: 2 + 30 + 4 + 100 + 1000 = 1136.
constexpr int kAnchoCampo = 30;
constexpr int kAnchoOperador = 4;
constexpr int kAnchoValor = 100;
constexpr int kAnchoCriterio = 1000;

QString recortaFinal(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString recortaBlancos(const QString& s)
{
    int a = 0, b = int(s.size());
    while (a < b && s[a] == QLatin1Char(' '))
        ++a;
    while (b > a && s[b - 1] == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

} // namespace

CodificaResultado codificaConsulta(const ArchivoConsulta& a)
{
    CodificaResultado r;
    // Pads a text with spaces to its width, e.g. "EDAD" to 30 bytes. On an unmappable character or
    // an overlong text it records the error in r and returns nothing.
    const auto campo = [&](const QString& texto, int ancho, const QString& nombre) -> QByteArray {
        QChar malo;
        const auto b = aCp1252(texto, &malo);
        if (!b) {
            r.error = QStringLiteral("%1 contiene el carácter «%2», que no se puede guardar en el archivo de consulta")
                          .arg(nombre, QString(malo));
            return {};
        }
        if (b->size() > ancho) {
            r.error = QStringLiteral("%1 tiene %2 caracteres; el archivo de consulta admite %3")
                          .arg(nombre).arg(b->size()).arg(ancho);
            return {};
        }
        return *b + QByteArray(ancho - b->size(), ' ');
    };
    // Only spaces are trimmed. Breaks are folded to "\n" and then widened, so a lone "\n" and an
    // existing CR LF each become one CR LF, counting two bytes against the 1000.
    QString criterio = recortaBlancos(a.criterio);
    criterio.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    criterio.replace(QLatin1Char('\n'), QLatin1String("\r\n"));

    QByteArray out;
    out += char('0' + int(a.modo));
    out += char('0' + a.tipo);
    out += campo(a.campo, kAnchoCampo, QStringLiteral("El campo"));
    // Each later field is written only while no earlier one failed, so the first error is the one
    // reported.
    if (r.ok())
        out += campo(a.operador, kAnchoOperador, QStringLiteral("El operador"));
    if (r.ok())
        out += campo(a.valor, kAnchoValor, QStringLiteral("El valor"));
    if (r.ok())
        out += campo(criterio, kAnchoCriterio, QStringLiteral("El criterio"));
    if (!r.ok())
        return r;
    if (!a.esFiltro()) {
        if (a.campos.size() > 999) {
            r.error = QStringLiteral("Demasiados campos seleccionados");
            return r;
        }
        // The count is left-justified in three characters, e.g. 5 becomes "5  ", hence the limit
        // of 999.
        out += QByteArray::number(a.campos.size()).leftJustified(3, ' ');
        for (const QString& n : a.campos) {
            const auto b = aCp1252(n);
            // A comma in a name is refused because commas separate the names when the file is read
            // back.
            if (!b || b->contains(',')) {
                r.error = QStringLiteral("El campo «%1» no se puede guardar").arg(n);
                return r;
            }
            out += *b + ',';
        }
    }
    out += "\r\n";
    r.bytes = out;
    return r;
}

DecodificaResultado decodificaConsulta(const QByteArray& bytes, bool ventanaFiltro, Modo modo)
{
    DecodificaResultado r;
    const QString texto = deCp1252(bytes);
    // Positions are 1-based like the header's layout. A position past the end reads as a space,
    // and a space or any other non-digit counts as 0.
    const auto car = [&](int pos) { return pos <= texto.size() ? texto[pos - 1] : QLatin1Char(' '); };
    const auto valorDigito = [](QChar c) { return c.isDigit() ? c.digitValue() : 0; };

    if (valorDigito(car(1)) != int(modo)) {
        r.error = QStringLiteral("La consulta seleccionada no corresponde a %1, verifique por favor......")
                      .arg(nombreModo(modo));
        return r;
    }
    const int tipo = valorDigito(car(2));
    if (ventanaFiltro && tipo != ArchivoConsulta::kFiltro) {
        r.error = QStringLiteral("La consulta seleccionada no corresponde a FILTROS, verifique por favor......");
        return r;
    }
    if (!ventanaFiltro && tipo == ArchivoConsulta::kFiltro) {
        r.error = QStringLiteral("La consulta seleccionada no corresponde a EXPORTAR, verifique por favor......");
        return r;
    }
    // The record must be whole: a cut file is not loaded in part.
    const int minimo = ventanaFiltro ? 1136 : 1139;
    // Example: a filter record must be exactly 1136 + 2 = 1138 characters with its CR LF, while an
    // export record needs at least 1141.
    if (texto.size() < minimo + 2 || !texto.endsWith(QLatin1String("\r\n"))
        || (ventanaFiltro && texto.size() != minimo + 2)) {
        r.error = QStringLiteral("El archivo de consulta está incompleto o dañado, verifique por favor......");
        return r;
    }
    ArchivoConsulta& a = r.archivo;
    a.modo = modo;
    a.tipo = tipo;
    // Field and operator are trimmed at both ends, but value and criterion lose only trailing
    // spaces, so leading spaces survive.
    a.campo = texto.mid(2, kAnchoCampo).trimmed();
    a.operador = texto.mid(32, kAnchoOperador).trimmed();
    a.valor = recortaFinal(texto.mid(36, kAnchoValor));
    a.criterio = recortaFinal(texto.mid(136, kAnchoCriterio));
    a.criterio.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!ventanaFiltro) {
        bool ok = false;
        const int cuenta = texto.mid(1136, 3).trimmed().toInt(&ok);
        // The names run from character 1140 to the closing CR LF. Splitting "EDAD,SEXO," gives
        // three pieces, the last empty, so a count of 2 matches.
        const QString nombres = texto.mid(1139, texto.size() - 1139 - 2);
        QStringList lista = nombres.split(QLatin1Char(','));
        if (!ok || cuenta < 0 || !nombres.endsWith(QLatin1Char(',')) || lista.size() - 1 != cuenta) {
            r.error = QStringLiteral("El archivo de consulta está incompleto o dañado, verifique por favor......");
            return r;
        }
        lista.removeLast();
        QStringList vistos;
        for (const QString& n : lista) {
            // Names are compared trimmed and upper-cased, so "edad" after "EDAD" is refused as
            // repeated.
            const QString u = n.trimmed().toUpper();
            if (!campoDeOrigen(u) || vistos.contains(u)) {
                r.error = QStringLiteral("El archivo de consulta nombra un campo que no se puede exportar («%1»)")
                              .arg(n);
                return r;
            }
            vistos << u;
        }
        a.campos = vistos;
    }
    return r;
}

QString rutaConsultaAGuardar(const QString& ruta, QString* error)
{
    const QFileInfo fi(ruta);
    const QString nombre = fi.fileName();
    const int punto = nombre.lastIndexOf(QLatin1Char('.'));
    // Only the file name counts, so with "datos.v/consulta" the folder's dot is ignored and ".sql"
    // is appended.
    if (punto < 0)
        return ruta + QStringLiteral(".sql");
    if (nombre.mid(punto + 1).toUpper() != QLatin1String("SQL")) {
        if (error)
            *error = QStringLiteral("Proporciono una extensión diferente a SQL, rectifique......");
        return {};
    }
    return ruta;
}

} // namespace vel::queries
