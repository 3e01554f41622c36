#pragma once

#include <QString>
#include <array>

// The statistics sheet's figures: 246 numbered places, 243 of them counts.
// The numbering is the sheet's own (age and sex first, under-fives last) and
// the template names each figure as this table does.
namespace vel::emergency_stats {

constexpr int kNumFormulas = 246;

// Places that carry no figure: the bed table's gaps between bed types.
constexpr bool esHueco(int indice)
{
    return indice == 185 || indice == 196 || indice == 207;
}

// "lnMasUnAno" for 0 ... "lnAntibiotico2_4" for 245; empty for the gaps and
// for indexes outside 0-245.
QString nombreFormula(int indice);
// The index of a name (exact spelling), -1 when none.
int indiceFormula(const QString& nombre);

// Index helpers, one per group of the sheet. Positions count from 0 in the
// order the sheet lists the codes.
// sexo: 1, 2, 9; banda: <1, 1-4, 5-14, 15-64, 65+, no especificada.
constexpr int idxEdadSexo(int banda, int sexo) { return 3 * banda + sexo; }
// tipo: 1, 2; motivo: 1, 2, 3, 4, 9.
constexpr int idxTipoMotivo(int sexo, int tipo, int motivo) { return 18 + 11 * sexo + 5 * tipo + motivo; }
constexpr int idxTipo3(int sexo) { return 18 + 11 * sexo + 10; }
// clase: terapéutico, quirúrgico, diagnóstico; derecho: 0-9, G, P.
constexpr int idxProcedimiento(int clase, int derecho) { return 51 + 12 * clase + derecho; }
// grupo: tipo 1 motivos 0-4, tipo 2 motivos 5-9, tipo 3 = 10; destino: 1-7, 9.
constexpr int idxDestino(int grupo, int destino) { return 87 + 8 * grupo + destino; }
// cama: 1, 2, 3, 9.
constexpr int idxCama(int cama, int tipo, int motivo) { return 175 + 11 * cama + 5 * tipo + motivo; }
constexpr int kIdxNoAplicaMG = 218;
// medida: EDA, influenza, neumonía, otras IRA, plan A, B, C, sintomático,
// antibiótico; parte: menor de un año, un año, dos a cuatro.
constexpr int idxMenores(int medida, int parte) { return 219 + 3 * medida + parte; }

} // namespace vel::emergency_stats
