/*
 * Builds once the name of every figure index, using the index helpers, and answers lookups both
 * ways: `nombreFormula` turns an index into its name, and `indiceFormula` turns a name back into
 * its index. Both share the one table built lazily by `tabla()`. The reverse map leaves out each
 * index for which `esHueco` is true.
 */
#include "emergency_stats/formulas.h"

#include <QHash>

namespace vel::emergency_stats {

namespace {

const std::array<QString, kNumFormulas>& tabla()
{
    // A function-local static is initialised only once, even when the first calls come from
    // several threads, so the names are built once.
    static const std::array<QString, kNumFormulas> t = [] {
        std::array<QString, kNumFormulas> n;
        const char* sexos[] = {"Mas", "Fem", "SNE"};
        const char* bandas[] = {"UnAno", "1_4", "5_14", "15_64", "65", "ENE"};
        // Each name is prefix, sex, then band; for example, band 2 and sex 1 give "lnFem5_14".
        for (int b = 0; b < 6; ++b)
            for (int s = 0; s < 3; ++s)
                n[idxEdadSexo(b, s)] = QStringLiteral("ln%1%2").arg(QLatin1String(sexos[s]), QLatin1String(bandas[b]));

        const char* tipos[] = {"UC", "UNC"};
        const char* motivos[] = {"A", "M", "G", "P", "NE"};
        const char* sexos2[] = {"Mas", "Fem", "NE"};
        for (int s = 0; s < 3; ++s) {
            // Only types 0 and 1 get per-reason names; type 2 has one name per sex through
            // `idxTipo3`, such as "lnMGNE".
            for (int t = 0; t < 2; ++t)
                for (int m = 0; m < 5; ++m)
                    n[idxTipoMotivo(s, t, m)] = QStringLiteral("ln%1%2%3").arg(QLatin1String(tipos[t]), QLatin1String(motivos[m]),
                                                                                QLatin1String(sexos2[s]));
            n[idxTipo3(s)] = QStringLiteral("lnMG%1").arg(QLatin1String(sexos2[s]));
        }

        const char* derechos[] = {"Ninguna", "IMSS",     "ISSSTE", "Pemex",  "Sedena",    "Secmar",
                                  "Estatal", "Privado",  "Kalvitra", "Ignora", "Gratuidad", "Oportunidades"};
        const char* clases[] = {"Ter", "Qui", "Dia"};
        for (int c = 0; c < 3; ++c)
            for (int d = 0; d < 12; ++d)
                n[idxProcedimiento(c, d)] = QStringLiteral("ln%1%2").arg(QLatin1String(derechos[d]), QLatin1String(clases[c]));

        const char* destinos[] = {"Hosp", "CExt", "OUnid", "Dom", "Def", "Fuga", "Voluntario", "NE"};
        // Groups 0 to 9 are type g/5 and reason g%5, matching the `5 * tipo + motivo` used when
        // counting; g=7 gives "UNCG", as in "lnHospUNCG". Group 10 is MG.
        for (int g = 0; g < 11; ++g) {
            const QString grupo = g == 10 ? QStringLiteral("MG")
                                          : QLatin1String(tipos[g / 5]) + QLatin1String(motivos[g % 5]);
            for (int d = 0; d < 8; ++d)
                n[idxDestino(g, d)] = QStringLiteral("ln%1%2").arg(QLatin1String(destinos[d]), grupo);
        }

        const char* camas[] = {"Obs", "Choque", "SinCama", "CamaNE"};
        for (int c = 0; c < 4; ++c)
            for (int t = 0; t < 2; ++t)
                for (int m = 0; m < 5; ++m)
                    n[idxCama(c, t, m)] = QStringLiteral("ln%1%2%3").arg(QLatin1String(camas[c]), QLatin1String(tipos[t]),
                                                                          QLatin1String(motivos[m]));
        n[kIdxNoAplicaMG] = QStringLiteral("lnNoAplicaMG");

        const char* medidas[] = {"EDA",   "Influenza", "Neumonia",    "Otras",      "PlanA",
                                 "PlanB", "PlanC",     "Sintomatico", "Antibiotico"};
        const char* partes[] = {"_1", "1", "2_4"};
        // For example, measure 4 with part 0 gives "lnPlanA_1".
        for (int m = 0; m < 9; ++m)
            for (int p = 0; p < 3; ++p)
                n[idxMenores(m, p)] = QStringLiteral("ln%1%2").arg(QLatin1String(medidas[m]), QLatin1String(partes[p]));
        return n;
    }();
    return t;
}

} // namespace

QString nombreFormula(int indice)
{
    // An out-of-range index yields an empty name instead of reading outside the table.
    if (indice < 0 || indice >= kNumFormulas)
        return {};
    return tabla()[static_cast<size_t>(indice)];
}

int indiceFormula(const QString& nombre)
{
    // Names of indices flagged by `esHueco` are never inserted, so looking them up returns -1,
    // like any unknown name.
    static const QHash<QString, int> indices = [] {
        QHash<QString, int> h;
        for (int i = 0; i < kNumFormulas; ++i)
            if (!esHueco(i))
                h.insert(tabla()[static_cast<size_t>(i)], i);
        return h;
    }();
    return indices.value(nombre, -1);
}

} // namespace vel::emergency_stats
