/*
 * Builds the heading texts a report job receives from the clerk's choices on the filter panel.
 * Each helper turns one kind of choice into a string. ponEncabezados looks up the window's
 * configuration to decide which helpers apply, and sets all five parameters, passing an empty
 * string for any heading the window lacks.
 */
#include "reports/encabezados.h"

#include "report/reporte.h"

#include <QStringList>

namespace vel::reports {

QString Periodo(const QString& fechaIni, const QString& fechaFin, const QString& ano)
{
    // The checks run from both dates down to neither. A one-sided phrase is used only when the
    // other box is empty, and with both empty the year alone is returned: "01/01/2020" with ""
    // gives "A partir de: 01/01/2020".
    if (!fechaIni.isEmpty() && !fechaFin.isEmpty())
        return QStringLiteral("Del: %1 Al %2").arg(fechaIni, fechaFin);
    if (!fechaIni.isEmpty())
        return QStringLiteral("A partir de: ") + fechaIni;
    if (!fechaFin.isEmpty())
        return QStringLiteral("Hasta el: ") + fechaFin;
    return ano;
}

QString UnidadLista(const QVector<ItemUnidad>& elegidas, bool todasMarcada, int listadas, bool soloClave,
                    bool porUnidad)
{
    if (!porUnidad)
        return {};
    // The select-all case is tested before the count of chosen units. Ticked with 8 units listed
    // gives "TODAS"; ticked with only 5 listed falls through and is judged by how many are chosen.
    if (todasMarcada && listadas > 6)
        return QStringLiteral("TODAS");
    const int n = elegidas.size();
    // An empty selection passes both checks and reaches the join, which returns an empty string.
    if (n >= 6)
        return QStringLiteral("Unidades : VARIAS");
    if (n == 1) {
        const ItemUnidad& u = elegidas.first();
        // When soloClave is set, only the key is shown; otherwise the key, two blanks and the
        // name.
        return (soloClave ? u.clave : u.clave + QStringLiteral("  ") + u.nombre).toUpper();
    }
    QStringList claves;
    for (const ItemUnidad& u : elegidas)
        claves << u.clave;
    return claves.join(QStringLiteral(", ")).toUpper();
}

QString UnidadCombo(const QString& texto)
{
    // Text made only of blanks counts as empty. Any other text is upper-cased without trimming.
    return texto.trimmed().isEmpty() ? QString() : texto.toUpper();
}

QString Derechohabiencia(const QVector<ItemDerecho>& elegidas, bool todasMarcada)
{
    if (todasMarcada)
        return QStringLiteral("Derechohabiencia : TODAS");
    if (elegidas.size() >= 6)
        return QStringLiteral("Derechohabiencia : VARIAS");
    QStringList nombres;
    // Names are trimmed here before joining. An empty selection yields the label followed by
    // nothing.
    for (const ItemDerecho& d : elegidas)
        nombres << d.nombre.trimmed();
    return QStringLiteral("Derechohabiencia : ") + nombres.join(QStringLiteral(", ")).toUpper();
}

QString SexoEncabezado(Sexo sexo)
{
    switch (sexo) {
    case Sexo::Hombres:
        return QStringLiteral("Sexo: HOMBRES");
    case Sexo::Mujeres:
        return QStringLiteral("Sexo: MUJERES");
    case Sexo::NoEspecificado:
        return QStringLiteral("Sexo: NO ESPECIFICADO");
    case Sexo::Todos:
        break;
    }
    return QStringLiteral("Sexo: TODOS");
}

QString GpoEdades(const QVector<ItemGrupoEdad>& elegidos, bool todosMarcado)
{
    if (todosMarcado)
        return QStringLiteral("Gpo Edad : TODOS");
    if (elegidos.size() >= 6)
        return QStringLiteral("Gpo Edad : VARIOS");
    QStringList nombres;
    for (const ItemGrupoEdad& g : elegidos)
        nombres << g.nombre;
    return QStringLiteral("Gpo Edad : ") + nombres.join(QStringLiteral(", ")).toUpper();
}

void ponEncabezados(report::ReportJob& job, const Elecciones& el, const QString& ano)
{
    const ConfigVentana& cfg = configVentana(el.ventana);
    job.setParam(QStringLiteral("Periodo"), Periodo(el.fechaIni, el.fechaFin, ano));
    // Combo windows show the combo text only when porUnidad is set. List windows pass porUnidad on
    // to UnidadLista, and a ListaFija window shows the key alone.
    if (cfg.unidades == FormaUnidades::Combo)
        job.setParam(QStringLiteral("Unidad"), el.porUnidad ? UnidadCombo(el.textoCombo) : QString());
    else
        job.setParam(QStringLiteral("Unidad"),
                     UnidadLista(el.unidades, el.todasUnidades, el.unidadesListadas,
                                 cfg.unidades == FormaUnidades::ListaFija, el.porUnidad));
    job.setParam(QStringLiteral("Derechohabiencia"),
                 cfg.derechohabiencia ? Derechohabiencia(el.derechos, el.todosDerechos) : QString());
    job.setParam(QStringLiteral("Sexo"), cfg.sexo ? SexoEncabezado(el.sexo) : QString());
    job.setParam(QStringLiteral("GpoEdades"), cfg.gruposEdad ? GpoEdades(el.grupos, el.todosGrupos) : QString());
}

} // namespace vel::reports
