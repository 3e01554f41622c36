// Every report template of the Reportes folder printed with worst-case rows
// (the longest keys, the widest counts, dates, hours and the longest words of
// the catalogues): on paper each key, code, date and figure stands whole on
// one line and descriptions wrap only between words. A clerk compares these
// listings with the paper sheets; a value split across lines is misread.

#include "fixture.h"
#include "support_reportes.h"

#include "report/documento.h"
#include "report/reporte.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vel;

namespace {

// The least room between two values side by side in a row, in points.
constexpr double kHuecoMinimo = 3.0;

// The widest value each field can hold, by its name in the templates
// (compared without regard to case). Figures are 7 digits (a year of a
// million sheets), hours of stay 8 (ten million whole hours), keys take their
// full length in the widest capitals their pattern allows.
const QHash<QString, QString>& muestras()
{
    static const QHash<QString, QString> m = [] {
        const QString unidad = QStringLiteral("MWMSA000046");
        const QString fecha = QStringLiteral("28/08/2004");
        const QString cedula = QStringLiteral("000000000123456");
        const QString cie = QStringLiteral("W879");
        const QString cuenta = QStringLiteral("1000000");
        const QString descripcion = QStringLiteral(
            "Pseudohipoparatiroidismo esternocleidomastoideo otorrinolaringológicos Hipergammaglobulinemia, "
            "paracoccidioidomicosis no especificada");
        const QString apellido = QStringLiteral("MONTEMAYORMEDIN");
        QHash<QString, QString> h;
        auto pon = [&h](std::initializer_list<const char*> nombres, const QString& valor) {
            for (const char* n : nombres)
                h.insert(QString::fromLatin1(n).toLower(), valor);
        };
        // Keys and codes.
        pon({"novek", "unidad"}, unidad);
        pon({"edo", "jur", "idestado", "entresidencia", "mes_estadistico", "capitulo"}, QStringLiteral("36"));
        pon({"mpo", "munresidencia"}, QStringLiteral("124"));
        pon({"loc"}, QStringLiteral("0899"));
        pon({"folio"}, QStringLiteral("00999999"));
        pon({"fechaalta", "fechaingreso"}, fecha);
        pon({"cedularesp", "cedula01", "cedula02", "cedula"}, cedula);
        pon({"afecprin", "afec01", "afec02", "afec03", "causa"}, cie);
        pon({"principal", "prinmorta"}, QStringLiteral("W87"));
        pon({"grupo", "kq_morta", "promed01", "promed02"}, QStringLiteral("0899"));
        pon({"promed", "cve_proc"}, QStringLiteral("01-05"));
        pon({"lista1", "lista5", "grupo1", "idlistacinco"}, QStringLiteral("108"));
        pon({"idmedicamento", "medicapre01", "medicapre02"}, QStringLiteral("03002"));
        pon({"cveedad", "sexo", "derhab", "tipovelmoria", "motate", "tipocama", "enviadoa", "idsexo", "lsex",
             "cve_edi", "cve_edf", "triv", "errad", "notsemanal", "nin", "no_cbd", "a"},
            QStringLiteral("M"));
        pon({"edad", "edad_i", "edad_f", "edad_ii", "edad_ff"}, QStringLiteral("999"));
        // Figures.
        pon({"totales", "edad0", "edad1", "edad2", "edad3", "edad4", "edad5_9", "edad10_14", "edad15_19",
             "edad20_24", "edad25_29", "edad30_34", "edad35_39", "edad40_44", "edad45_49", "edad50_54",
             "edad55_59", "edad60_64", "edad65_69", "edad70_74", "edad75_79", "edad80_84", "edad85", "edad_ne",
             "totale", "totaleh", "totalem", "totalene", "totald", "totaldh", "totaldm", "totaldne", "volumen",
             "numdoc", "lntotal"},
            cuenta);
        pon({"numero"}, QStringLiteral("20"));
        pon({"ptotaleh", "ptotalem", "ptotalene", "ptotaldh", "ptotaldm", "ptotaldne", "ptotall", "ptotallh",
             "ptotallm", "porcentaje"},
            QStringLiteral("100.00"));
        pon({"horasestancia"}, QStringLiteral("10000000"));
        // Texts, which wrap between their words.
        pon({"descrip", "descestado", "descmpo", "descunidad", "nombremed", "descenferm", "descrip_grupo",
             "desestado", "descausa", "deslistacinco", "desgrupo", "despromed", "descripcion", "cie10", "causas"},
            descripcion);
        // The small catalogues' names: sex, age unit, kind of procedure.
        pon({"descsexo"}, QStringLiteral("NO ESPECIFICADO"));
        pon({"descedi", "descedf"}, QStringLiteral("NO ESPECIFICADO"));
        pon({"tipoproced"}, QStringLiteral("TERAPÉUTICO"));
        pon({"paterno", "materno"}, apellido);
        pon({"cedad"}, QStringLiteral("MESES"));
        pon({"csexo"}, QStringLiteral("N.E."));
        // The page header's values.
        pon({"periodo"}, QStringLiteral("Del: 28/08/2004 Al 31/12/2004"));
        pon({"tipo", "titulo", "procedimientos", "gbd", "cama", "noti", "gpoedades", "derechohabiencia"},
            QStringLiteral("Derechohabiencia : IMSS, ISSSTE, PEMEX, SEDENA, SECMAR, ESTATAL"));
        return h;
    }();
    return m;
}

// A field whose values differ from its namesakes' in one template.
const QHash<QString, QString>& propias()
{
    static const QHash<QString, QString> h{
        {QStringLiteral("rptnotoi.edad"), QStringLiteral("999  Meses")},
        {QStringLiteral("rptnotoi.sexo"), QStringLiteral("NE")},
        {QStringLiteral("rptedes.edad"), QStringLiteral("NO ESPEC")},
        {QStringLiteral("rptfoliosd.folio"), QStringLiteral("000999999")},
        {QStringLiteral("rptfoliosd.edad"), QStringLiteral("999")},
        {QStringLiteral("rptvalidacionsdef.horasestancia"), QStringLiteral("99999.999")},
        {QStringLiteral("rptcatlistadet.nombre"), muestras().value(QStringLiteral("descrip"))},
    };
    return h;
}

// Values that are the same name in a header and in a row, told apart by where they stand.
QString valor(const QString& plantilla, const QString& campo, bool enFila)
{
    const QString c = campo.toLower();
    if (enFila) {
        const auto it = propias().constFind(plantilla.toLower() + QLatin1Char('.') + c);
        if (it != propias().cend())
            return *it;
    }
    if (!enFila && c == QLatin1String("unidad"))
        return QStringLiteral("MWMSA000046  HOSPITAL GENERAL DE ZONA CON MEDICINA FAMILIAR NÚMERO 46");
    if (!enFila && c == QLatin1String("sexo"))
        return QStringLiteral("Sexo: NO ESPECIFICADO");
    if (enFila && c == QLatin1String("nombre"))
        return QStringLiteral("MARÍA GUADALUPE DEL ROSARIO");
    if (c.startsWith(QLatin1String("ln")))
        return QStringLiteral("1000000");
    return muestras().value(c);
}

// The sections of a template: the values its rows carry and the sections nested in them.
struct Seccion {
    QString nombre;
    QStringList campos;
    QVector<Seccion> hijas;
};

// Reads the mustache tags of a template. A section that holds no value of
// its own but its name ({{#Unidad}} ... {{Unidad}} ... {{/Unidad}}) is a value.
Seccion secciones(const QString& texto)
{
    static const QRegularExpression etiqueta(QStringLiteral("\\{\\{\\s*([#^/]?)\\s*([^}\\s]+)\\s*\\}\\}"));
    QVector<Seccion> pila{Seccion{}};
    for (auto it = etiqueta.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const QString tipo = m.captured(1), nombre = m.captured(2);
        if (tipo == QLatin1String("#") || tipo == QLatin1String("^")) {
            pila.append(Seccion{nombre, {}, {}});
        } else if (tipo == QLatin1String("/")) {
            Seccion s = pila.takeLast();
            Seccion& padre = pila.last();
            s.campos.removeAll(nombre);
            bool yaEsta = false; // {{^Filas}} after {{#Filas}}
            for (const Seccion& h : padre.hijas)
                yaEsta = yaEsta || h.nombre == s.nombre;
            if (yaEsta)
                continue;
            if (!s.campos.isEmpty() || !s.hijas.isEmpty())
                padre.hijas.append(s);
            else if (!padre.campos.contains(nombre))
                padre.campos << nombre;
        } else if (!pila.last().campos.contains(nombre)) {
            pila.last().campos << nombre;
        }
    }
    return pila.first();
}

QVariantList filas(const QString& plantilla, const Seccion& s, QStringList& faltan)
{
    static const QStringList clases{QString(), QStringLiteral("grupo"), QStringLiteral("total")};
    // An outer group carries one row; a listing three: plain, a group's and a total's (bold).
    const int n = s.hijas.isEmpty() ? 3 : 1;
    QVariantList l;
    for (int i = 0; i < n; ++i) {
        QVariantMap m;
        for (const QString& c : s.campos) {
            if (c.compare(QLatin1String("Clase"), Qt::CaseInsensitive) == 0) {
                m.insert(c, clases.at(i));
                continue;
            }
            const QString v = valor(plantilla, c, true);
            if (v.isEmpty())
                faltan << s.nombre + QLatin1Char('.') + c;
            m.insert(c, v);
        }
        for (const Seccion& h : s.hijas)
            m.insert(h.nombre, filas(plantilla, h, faltan));
        l.append(m);
    }
    return l;
}

QStringList palabras(const QString& texto)
{
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    QStringList l = texto.split(blancos, Qt::SkipEmptyParts);
    l.removeAll(QStringLiteral("|"));
    return l;
}

// Words that stand side by side inside one cell or paragraph of the plain
// rendering ("a\nb"), where one blank between them is right.
QSet<QString> paresEnCelda(const QString& texto)
{
    QSet<QString> pares;
    for (const QString& linea : texto.split(QLatin1Char('\n')))
        for (const QString& celda : linea.split(QStringLiteral(" | "))) {
            const QStringList p = palabras(celda);
            for (qsizetype i = 0; i + 1 < p.size(); ++i)
                pares.insert(p[i] + QLatin1Char('\n') + p[i + 1]);
        }
    return pares;
}

QString textoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstValoresEnteros : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void plantilla_data()
    {
        QTest::addColumn<QString>("nombre");
        const QDir dir(QDir(test::rutaFuentes()).filePath(QStringLiteral("Reportes")));
        const QStringList plantillas = dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
        QVERIFY(plantillas.size() >= 20);
        for (const QString& p : plantillas)
            QTest::newRow(qPrintable(p)) << p.chopped(5);
    }
    void plantilla()
    {
        QFETCH(QString, nombre);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        const QString reportes = QDir(test::rutaFuentes()).filePath(QStringLiteral("Reportes"));
        QFile f(QDir(reportes).filePath(nombre + QStringLiteral(".html")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const Seccion raiz = secciones(QString::fromUtf8(f.readAll()));

        report::ReportJob job;
        job.setReportesDir(reportes);
        job.setEstadoAno(QStringLiteral("SAN MIGUEL DE LOS LLANOS - 2004"));
        job.setTemplate(nombre);
        QStringList faltan;
        QStringList valores;
        for (const QString& c : raiz.campos) {
            const QString v = valor(nombre, c, false);
            if (v.isEmpty())
                faltan << c;
            job.setParam(c, v);
            valores << v;
        }
        for (const Seccion& s : raiz.hijas)
            job.setData(s.nombre, filas(nombre, s, faltan));
        // A field the table above does not know has no worst case yet.
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QStringLiteral(", "))));

        // Each word of the filled values, as often as the plain rendering holds it.
        QHash<QString, int> esperadas;
        for (const QString& w : palabras(job.toText()))
            ++esperadas[w];
        QSet<QString> deValores;
        for (const QString& v : valores)
            for (const QString& w : palabras(v))
                deValores.insert(w);
        for (const QString& c : muestras())
            for (const QString& w : palabras(c))
                deValores.insert(w);
        for (const QString& v : propias())
            for (const QString& w : palabras(v))
                deValores.insert(w);
        for (const QString& w : palabras(valor(nombre, QStringLiteral("nombre"), true)))
            deValores.insert(w);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(nombre + QStringLiteral(".pdf"));
        job.toPdf(pdf);
        if (const QString capturas = qEnvironmentVariable("VELMORIAS_CAPTURAS"); !capturas.isEmpty())
            QFile::copy(pdf, QDir(capturas).filePath(nombre + QStringLiteral("_peor.pdf")));
        QHash<QString, int> impresas;
        const QVector<test::PalabraPdf> cajas = test::palabrasPdf(pdf);
        for (const test::PalabraPdf& w : cajas)
            ++impresas[w.texto];
        const QString texto = textoPdf(pdf);
        QStringList partidas;
        for (auto it = esperadas.cbegin(); it != esperadas.cend(); ++it)
            if (deValores.contains(it.key()) && impresas.value(it.key()) < it.value())
                partidas << QStringLiteral("%1 (%2 of %3)").arg(it.key()).arg(impresas.value(it.key())).arg(it.value());
        partidas.sort();
        QVERIFY2(partidas.isEmpty(), qPrintable(QStringLiteral("not whole on one line: %1\n%2")
                                                    .arg(partidas.join(QStringLiteral(", ")), texto)));
        // And no value runs into the next cell.
        QCOMPARE(test::encimadas(cajas), QStringList());

        // Neighbouring values of a row read as separate numbers, in the bold
        // rows too: a value's first or last word and the next cell's.
        QSet<QString> primeras, ultimas;
        auto bordes = [&primeras, &ultimas](const QString& v) {
            const QStringList p = palabras(v);
            if (!p.isEmpty()) {
                primeras.insert(p.first());
                ultimas.insert(p.last());
            }
        };
        for (const QString& v : valores)
            bordes(v);
        for (const QString& v : muestras())
            bordes(v);
        for (const QString& v : propias())
            bordes(v);
        bordes(valor(nombre, QStringLiteral("nombre"), true));
        const QSet<QString> juntasEnCelda = paresEnCelda(job.toText());
        QStringList juntas;
        for (const test::Vecinas& v : test::vecinas(cajas)) {
            const QString& a = v.izquierda.texto;
            const QString& b = v.derecha.texto;
            if (!ultimas.contains(a) || !primeras.contains(b) || juntasEnCelda.contains(a + QLatin1Char('\n') + b))
                continue;
            if (qEnvironmentVariableIsSet("VELMORIAS_HUECOS"))
                qInfo("%s | %s: %.2f", qPrintable(a), qPrintable(b), v.hueco);
            if (v.hueco < kHuecoMinimo)
                juntas << QStringLiteral("%1 %2 (%3 pt, page %4)")
                              .arg(a, b)
                              .arg(v.hueco, 0, 'f', 2)
                              .arg(v.izquierda.pagina);
        }
        QVERIFY2(juntas.isEmpty(), qPrintable(juntas.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TstValoresEnteros)
#include "tst_valores_enteros.moc"
