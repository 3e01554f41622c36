#pragma once

#include "db/database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the clerk chose in the statistics window, its check and the selection
// of sheets it stands for. Plain values: the window only gathers and shows.
namespace vel::emergency_stats {

enum class TipoCama { Todos, Observacion, Choque, SinCama, NoEspecificada };

// The empty date box as the window shows it.
inline const QString kFechaVacia = QStringLiteral("__/__/____");

struct OpcionesVelmorias {
    QString fechaIni = kFechaVacia; // the boxes' texts, dd/mm/yyyy or the empty mask
    QString fechaFin = kFechaVacia;
    TipoCama cama = TipoCama::Todos;
    bool porUnidad = true;          // "UNIDAD"; false for "FILTROS"
    bool seleccionaTodas = true;    // the select-all box
    int unidadesEnLista = 0;        // items in the unit list
    QStringList unidades;           // keys of the ticked items, in list order
    // The location keys as typed (FILTROS).
    QString edo, jur, mpo, loc, ins, tun;
};

// A message the check shows: text, title, whether it beeps first.
struct MensajeOpciones {
    QString texto;
    QString titulo;
    bool beep = false;
};

// The outcome of the check: refused (messages in order and the box that takes
// the focus, empty when it stays) or accepted with the dates read.
struct VeredictoOpciones {
    bool aceptado = false;
    std::vector<MensajeOpciones> mensajes;
    QString foco; // objectName: mskFechaIni, mskFechaFin, lstUnidades or ""
    std::optional<QDate> inicio;
    std::optional<QDate> fin;
};

// The window's own default title.
inline const QString kTituloVelmorias = QStringLiteral("Velmorias");

bool fechaLlena(const QString& caja);

// Dates, order of the dates, at least one ticked unit. `listaHabilitada` is
// false in FILTROS mode, where the refusal leaves the focus alone.
VeredictoOpciones ValidaOpciones(const OpcionesVelmorias& op, bool listaHabilitada = true,
                                 const QDate& hoy = QDate::currentDate());

// The chosen sheets as a WHERE text over VELMORIAS `e` (and CATNOVEK `c` when
// unidoCatalogo) with its bound values. Dates must come from an accepted check.
struct SeleccionVelmorias {
    QString where;         // without "WHERE"
    db::Params params;
    bool unidoCatalogo = false;
    // " FROM VELMORIAS e [LEFT JOIN CATNOVEK c ON ...] "
    QString desde() const;
};

SeleccionVelmorias seleccion(const OpcionesVelmorias& op, const std::optional<QDate>& inicio,
                             const std::optional<QDate>& fin);

// Zeros on the left up to `ancho` (keys typed short).
QString rellenaCeros(const QString& clave, int ancho);

// The sheet's three texts: the words its header shows.
QString textoCama(TipoCama cama);
QString textoPeriodo(const OpcionesVelmorias& op, const std::optional<QDate>& inicio,
                     const std::optional<QDate>& fin, const QString& anoActual);
QString textoUnidad(const OpcionesVelmorias& op);

} // namespace vel::emergency_stats
