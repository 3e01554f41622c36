#include "report/plantilla.h"

#include "report/reporte.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <cmath>
#include <kainjow/mustache.hpp>
#include <set>
#include <unordered_map>

namespace vel::report::detalle {

namespace mustache = kainjow::mustache;

namespace {

std::string clave(const QString& nombre)
{
    return nombre.toUpper().toStdString();
}

mustache::data dato(const QString& texto)
{
    // An empty value is false, so that {{#X}}...{{/X}} shows only when X has one.
    if (texto.isEmpty())
        return mustache::data(false);
    return mustache::data(texto.toStdString());
}

mustache::data datoVariante(const QVariant& v);

mustache::data lista(const QVariantList& filas)
{
    mustache::data l(mustache::data::type::list);
    for (const QVariant& f : filas)
        l.push_back(datoVariante(f));
    return l;
}

mustache::data datoVariante(const QVariant& v)
{
    // A list of texts (a row's counts, column captions) repeats like any list;
    // read as one value it would print nothing.
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
        return lista(v.toList());
    if (v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantHash) {
        mustache::data o(mustache::data::type::object);
        const QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            o.set(clave(it.key()), datoVariante(it.value()));
        return o;
    }
    return dato(textoValor(v));
}

mustache::data filas(const db::RowSet& rs)
{
    std::vector<std::string> nombres;
    for (const QString& c : rs.columns)
        nombres.push_back(clave(c));
    mustache::data l(mustache::data::type::list);
    for (const QVariantList& fila : rs.rows) {
        mustache::data o(mustache::data::type::object);
        for (size_t c = 0; c < nombres.size(); ++c)
            o.set(nombres[c], dato(textoValor(fila.value(static_cast<int>(c)))));
        l.push_back(o);
    }
    return l;
}

// The lookup of kainjow's own context, with names compared in capitals and
// every name that finds nothing kept, so that a report never prints a blank
// where a value was expected.
class ContextoEstricto : public mustache::basic_context<std::string> {
public:
    explicit ContextoEstricto(const mustache::data* raiz) { push(raiz); }

    void push(const mustache::data* d) override { items_.insert(items_.begin(), d); }
    void pop() override { items_.erase(items_.begin()); }

    const mustache::data* get(const std::string& nombre) const override
    {
        if (nombre == ".")
            return items_.front();
        const std::string& n = normaliza(nombre);
        usados_.insert(n.substr(0, n.find('.')));
        if (n.find('.') == std::string::npos) {
            for (const mustache::data* item : items_)
                if (const mustache::data* v = item->get(n))
                    return v;
        } else {
            std::vector<std::string> partes;
            size_t inicio = 0, p;
            while ((p = n.find('.', inicio)) != std::string::npos) {
                partes.push_back(n.substr(inicio, p - inicio));
                inicio = p + 1;
            }
            partes.push_back(n.substr(inicio));
            for (const mustache::data* item : items_) {
                const mustache::data* v = item;
                for (const std::string& parte : partes) {
                    v = v->get(parte);
                    if (!v)
                        break;
                }
                if (v)
                    return v;
            }
        }
        faltantes_.insert(nombre);
        return nullptr;
    }

    const mustache::data* get_partial(const std::string& nombre) const override
    {
        faltantes_.insert(">" + nombre);
        return nullptr;
    }

    const std::set<std::string>& faltantes() const { return faltantes_; }
    // Every name the template looked up (the first part of a dotted one).
    bool uso(const std::string& nombre) const { return usados_.count(nombre) > 0; }

private:
    const std::string& normaliza(const std::string& nombre) const
    {
        auto it = mayus_.find(nombre);
        if (it == mayus_.end())
            it = mayus_.emplace(nombre, clave(QString::fromStdString(nombre))).first;
        return it->second;
    }

    std::vector<const mustache::data*> items_;
    mutable std::set<std::string> faltantes_;
    mutable std::set<std::string> usados_;
    mutable std::unordered_map<std::string, std::string> mayus_;
};

QString entreComillas(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QMap<QString, QString> metas(const QString& texto)
{
    QMap<QString, QString> r;
    static const QRegularExpression meta(QStringLiteral("<meta\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression atributo(QStringLiteral("\\b(name|content)\\s*=\\s*\"([^\"]*)\""),
                                             QRegularExpression::CaseInsensitiveOption);
    for (auto it = meta.globalMatch(texto); it.hasNext();) {
        const QString atributos = it.next().captured(1);
        QString nombre, contenido;
        for (auto at = atributo.globalMatch(atributos); at.hasNext();) {
            const auto m = at.next();
            if (m.captured(1).compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
                nombre = m.captured(2).trimmed().toLower();
            else
                contenido = m.captured(2).trimmed().toLower();
        }
        if (!nombre.isEmpty())
            r.insert(nombre, contenido);
    }
    return r;
}

void paginaDe(const QString& nombre, const QString& texto, PlantillaLlena& r)
{
    const QMap<QString, QString> m = metas(texto);
    const QString orientacion = m.value(QStringLiteral("orientacion"), QStringLiteral("vertical"));
    if (orientacion == QLatin1String("horizontal"))
        r.orientacion = QPageLayout::Landscape;
    else if (orientacion == QLatin1String("vertical"))
        r.orientacion = QPageLayout::Portrait;
    else
        throw ReportError(ReportError::Kind::BadTemplate,
                          QStringLiteral("La plantilla %1 indica la orientación %2; se espera \"vertical\" u \"horizontal\".")
                              .arg(entreComillas(nombre), entreComillas(orientacion)),
                          {nombre});
    const QString papel = m.value(QStringLiteral("papel"), QStringLiteral("carta"));
    if (papel == QLatin1String("carta"))
        r.papel = QPageSize(QPageSize::Letter);
    else if (papel == QLatin1String("oficio"))
        r.papel = QPageSize(QSizeF(216, 340), QPageSize::Millimeter, QStringLiteral("Oficio"), QPageSize::ExactMatch);
    else if (papel == QLatin1String("a4"))
        r.papel = QPageSize(QPageSize::A4);
    else
        throw ReportError(ReportError::Kind::BadTemplate,
                          QStringLiteral("La plantilla %1 indica el papel %2; se espera \"carta\", \"oficio\" o \"a4\".")
                              .arg(entreComillas(nombre), entreComillas(papel)),
                          {nombre});
}

} // namespace

QString textoValor(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isfinite(d) && std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'f', 2);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QString();
    default:
        return v.toString();
    }
}

PlantillaLlena llenaPlantilla(const QString& nombre, const QString& texto, const QMap<QString, QString>& parametros,
                              const QMap<QString, DatosPlantilla>& datos)
{
    // Values are text and stay text: a tag that would let one pass as markup is refused.
    static const QRegularExpression sinEscape(QStringLiteral("\\{\\{\\s*[{&=]"));
    if (const auto m = sinEscape.match(texto); m.hasMatch())
        throw ReportError(ReportError::Kind::BadTemplate,
                          QStringLiteral("La plantilla %1 usa la etiqueta %2: los valores de un reporte se muestran "
                                         "siempre como texto; use {{Nombre}}.")
                              .arg(entreComillas(nombre), entreComillas(m.captured(0))),
                          {nombre});

    PlantillaLlena r;
    paginaDe(nombre, texto, r);

    mustache::mustache plantilla(texto.toStdString());
    if (!plantilla.is_valid())
        throw ReportError(ReportError::Kind::BadTemplate,
                          QStringLiteral("La plantilla %1 no se puede leer: %2")
                              .arg(entreComillas(nombre), QString::fromStdString(plantilla.error_message())),
                          {nombre});

    mustache::data raiz(mustache::data::type::object);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        raiz.set(clave(it.key()), dato(it.value()));
    for (auto it = datos.begin(); it != datos.end(); ++it) {
        if (const auto* rs = std::get_if<db::RowSet>(&it.value()))
            raiz.set(clave(it.key()), filas(*rs));
        else
            raiz.set(clave(it.key()), lista(std::get<QVariantList>(it.value())));
    }

    ContextoEstricto contexto(&raiz);
    const std::string salida = plantilla.render(contexto);
    if (!plantilla.is_valid())
        throw ReportError(ReportError::Kind::BadTemplate,
                          QStringLiteral("La plantilla %1 no se puede llenar: %2")
                              .arg(entreComillas(nombre), QString::fromStdString(plantilla.error_message())),
                          {nombre});
    if (!contexto.faltantes().empty()) {
        QStringList nombres;
        for (const std::string& n : contexto.faltantes())
            nombres << QString::fromStdString(n);
        QStringList citados;
        for (const QString& n : nombres)
            citados << entreComillas(n);
        const QString mensaje =
            nombres.size() == 1
                ? QStringLiteral("La plantilla %1 usa el valor %2, que este reporte no le proporciona.")
                      .arg(entreComillas(nombre), citados.first())
                : QStringLiteral("La plantilla %1 usa los valores %2, que este reporte no le proporciona.")
                      .arg(entreComillas(nombre), citados.join(QStringLiteral(", ")));
        throw ReportError(ReportError::Kind::MissingValue, mensaje, nombres);
    }
    // Rows the template never shows would print as a blank report.
    for (auto it = datos.begin(); it != datos.end(); ++it) {
        if (!contexto.uso(clave(it.key())))
            throw ReportError(ReportError::Kind::BadTemplate,
                              QStringLiteral("La plantilla %1 no muestra los renglones %2 del reporte.")
                                  .arg(entreComillas(nombre), entreComillas(it.key())),
                              {nombre});
    }

    QString html = QString::fromStdString(salida);
    static const QRegularExpression titulo(QStringLiteral("<title\\b[^>]*>(.*?)</title>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = titulo.match(html); m.hasMatch())
        r.titulo = QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText().simplified();

    static const QRegularExpression encabezado(QStringLiteral("<header\\b[^>]*>(.*?)</header>"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = encabezado.match(html); m.hasMatch()) {
        static const QRegularExpression estilo(QStringLiteral("<style\\b[^>]*>.*?</style>"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
        QString estilos;
        for (auto it = estilo.globalMatch(html); it.hasNext();)
            estilos += it.next().captured(0);
        r.encabezado = QStringLiteral("<html><head>") + estilos + QStringLiteral("</head><body>") + m.captured(1) +
                       QStringLiteral("</body></html>");
        html.remove(m.capturedStart(0), m.capturedLength(0));
    }
    r.cuerpo = html;
    static const QRegularExpression cuerpo(QStringLiteral("<body\\b[^>]*>(.*?)(</body>|$)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    const auto mc = cuerpo.match(html);
    const QString visible = QTextDocumentFragment::fromHtml(mc.hasMatch() ? mc.captured(1) : html).toPlainText();
    if (visible.trimmed().isEmpty())
        throw ReportError(ReportError::Kind::BadTemplate,
                          QStringLiteral("La plantilla %1 no tiene contenido que imprimir.").arg(entreComillas(nombre)),
                          {nombre});
    return r;
}

} // namespace vel::report::detalle
