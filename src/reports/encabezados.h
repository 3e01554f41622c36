#pragma once

// The heading texts every statistical report hands its template: what the
// clerk chose on the filter panel, summarised by fixed thresholds. Values come
// without the apostrophes of the old formula language.

#include "reports/opciones.h"

#include <QString>
#include <QVector>

namespace vel::report {
class ReportJob;
}

namespace vel::reports {

// "Del: <ini> Al <fin>", "A partir de: <ini>", "Hasta el: <fin>" or the
// statistical year alone; dates as dd/mm/yyyy, "" for an empty box.
QString Periodo(const QString& fechaIni, const QString& fechaFin, const QString& ano);

// Units of a list: "TODAS" when the select-all box is ticked and more than 6
// are listed; "Unidades : VARIAS" from 6 chosen; one unit: its key, two blanks
// and its name (the key alone when `soloClave`); 2 to 5: the keys joined by
// ", "; none: "". Upper-cased. Units chosen by location keys ("FILTROS") give "".
QString UnidadLista(const QVector<ItemUnidad>& elegidas, bool todasMarcada, int listadas, bool soloClave,
                    bool porUnidad = true);
// The unit combo: its text upper-cased, "" when blank.
QString UnidadCombo(const QString& texto);

// "Derechohabiencia : TODAS" when the box is ticked, "... : VARIAS" from 6
// chosen, else the names joined by ", ", upper-cased.
QString Derechohabiencia(const QVector<ItemDerecho>& elegidas, bool todasMarcada);
// "Sexo: TODOS", "Sexo: HOMBRES", "Sexo: MUJERES", "Sexo: NO ESPECIFICADO".
QString SexoEncabezado(Sexo sexo);
// "Gpo Edad : TODOS" when the box is ticked, "... : VARIOS" from 6 chosen,
// else the names joined by ", ", upper-cased.
QString GpoEdades(const QVector<ItemGrupoEdad>& elegidos, bool todosMarcado);

// Sets Periodo, Unidad, Derechohabiencia, Sexo and GpoEdades on a job as the
// window of `el` writes them; a heading the window does not write is set to
// "", so that no template lacks a name.
void ponEncabezados(report::ReportJob& job, const Elecciones& el, const QString& ano);

} // namespace vel::reports
