/*
 * The header half of the whole-record validation and its public entry point. Validador binds the
 * sheet, the program state with its database, the prompter and today's date. Its refusal helpers
 * show or skip a message, beep when asked and fill `resultado` with the current `paso` and the box
 * to focus. cabecera walks steps 1 to 20 in order and stops at the first refusal; on its way it
 * trims the unit key, pads the times and the folio, and computes the hours of stay and the
 * statistical month. ChecaDatos_Velmorias runs the header, then the clinical sheet, then the
 * consulting physicians, and turns any exception into a refusal.
 */
#include "capture/checa_interno.h"

#include "capture/conversiones.h"
#include "capture/estancia.h"
#include "capture/listas_hoja.h"
#include "capture/taspels.h"
#include "db/database.h"
#include "db/fechas.h"
#include "db/program_state.h"
#include "ui/general.h"
#include "ui/prompter.h"

namespace vel::capture {

namespace detalle {

// The validator keeps references, so the sheet, state and prompter must outlive it; `db` is the
// state's own database connection.
Validador::Validador(Hoja& hoja, db::ProgramState& estado_, ui::Prompter& prompter_, const QDate& hoy_)
    : h(hoja), estado(estado_), db(estado_.cnBase), prompter(prompter_), hoy(hoy_)
{
}

void Validador::informa(const QString& mensaje)
{
    prompter.informa(mensaje, kTituloHoja);
}

bool Validador::rechazaCabecera(const QString& mensaje, bool beep, Caja caja)
{
    if (beep)
        prompter.beep();
    informa(mensaje);
    // The header box is named for the focus only while the header frame (fraDatos[0]) is enabled;
    // otherwise the refusal leaves the focus where it is.
    resultado = {true, paso, mensaje, beep, h.fraDatos[0] ? std::optional<Caja>(caja) : std::nullopt};
    return true;
}

bool Validador::rechazaHoja(const QString& mensaje, bool beep, Caja caja)
{
    if (beep)
        prompter.beep();
    informa(mensaje);
    // Enabling the sheet frame before naming the box lets the window move the focus into it.
    h.fraDatos[1] = true;
    resultado = {true, paso, mensaje, beep, caja};
    return true;
}

// No message and no beep here: the question was already put to the clerk, and `beep` only records
// whether the caller sounded one.
bool Validador::rechazaTrasPregunta(const QString& pregunta, bool beep, Caja caja)
{
    h.fraDatos[1] = true;
    resultado = {true, paso, pregunta, beep, caja};
    return true;
}

lookups::Descripcion Validador::exige(const lookups::Descripcion& d, const QString& catalogo)
{
    // A failed lookup throws, and ChecaDatos_Velmorias turns that into a refusal; a lookup that
    // ran but found no key comes back for the caller to judge with inexistente().
    if (d.fallo())
        throw ErrorValidacion(QStringLiteral("No se pudo consultar el catálogo %1.").arg(catalogo).toStdString());
    return d;
}

QDate Validador::fecha(int caja)
{
    // Called only after the date box passed ui::ValidaFecha, but an unreadable text still throws
    // rather than yielding an invalid date.
    const auto d = db::leeFecha(h.msk(caja));
    if (!d)
        throw ErrorValidacion(QStringLiteral("La fecha \"%1\" no se pudo leer.").arg(h.msk(caja)).toStdString());
    return *d;
}

bool Validador::cabecera()
{
    // A box that must hold a number but does not throws, so text is never treated as zero.
    const auto numero = [](const QString& texto) {
        const auto n = entero(texto);
        if (!n)
            throw ErrorValidacion(QStringLiteral("\"%1\" no es un número.").arg(texto).toStdString());
        return *n;
    };

    // Each step sets `paso` before its check, so a refusal, and an exception caught by the caller,
    // both report the step that was running.
    paso = 1;
    if (h.vacia(5))
        return rechazaCabecera(QStringLiteral("No ha capturado la clave NOVEK de la Unidad, verifique por favor....."),
                               true, Caja::txt(5));
    paso = 2;
    // The trimmed key is written back, so the catalogue lookup, the stored sheet and the duplicate
    // query of step 20 all use the same text.
    h.txt(5) = h.recortado(5);
    const lookups::Descripcion unidad = exige(lookups::BuscaDescNovek(db, h.txt(5)), QStringLiteral("CATNOVEK"));
    if (unidad.inexistente())
        return rechazaCabecera(QStringLiteral("La NOVEK no es correcta, verifique por favor....."), true, Caja::txt(5));
    // The unit's catalogue description is shown in label 52.
    h.lblDatos[52] = unidad.texto;

    paso = 3;
    if (h.fechaVacia(0))
        return rechazaCabecera(QStringLiteral("No ha capturado la Fecha de Ingreso, verifique por favor...."), true,
                               Caja::msk(0));
    paso = 4;
    if (!ui::ValidaFecha(h.msk(0), prompter))
        return rechazaCabecera(QStringLiteral("La Fecha de Ingreso no es valida, verifique por favor...."), true,
                               Caja::msk(0));
    paso = 5;
    // Hour and minutes are both required; either one missing sends the focus to the hour box.
    if (h.vacia(24) || h.vacia(25))
        return rechazaCabecera(QStringLiteral("No ha capturado la Hora de Ingreso, verifique por favor...."), true,
                               Caja::txt(24));
    paso = 6;
    if (h.fechaVacia(2))
        return rechazaCabecera(QStringLiteral("No ha capturado la Fecha de Alta, verifique por favor...."), true,
                               Caja::msk(2));
    paso = 7;
    if (!ui::ValidaFecha(h.msk(2), prompter))
        return rechazaCabecera(QStringLiteral("La Fecha de Alta no es valida, verifique por favor...."), true,
                               Caja::msk(2));
    const QDate ingreso = fecha(0);
    const QDate alta = fecha(2);

    paso = 8;
    // Only when bAlta is set. With AnoActual N, a discharge on 26 December of N-1 passes and one
    // on 26 December of N is refused.
    if (h.bAlta) {
        // The statistical year runs from 26 December of the year before to 25 December.
        const int ano = static_cast<int>(numero(estado.AnoActual));
        if (alta < QDate(ano - 1, 12, 26) || alta > QDate(ano, 12, 25))
            return rechazaCabecera(
                QStringLiteral("La Fecha de ALTA debe ser del año estadistico en curso, verifique por favor...."), true,
                Caja::msk(2));
    }
    paso = 9;
    // A future discharge date is refused without a beep.
    if (alta > hoy)
        return rechazaCabecera(
            QStringLiteral("La Fecha de ALTA no puede ser mayor a la Fecha Actual, verifique por favor...."), false,
            Caja::msk(2));
    paso = 10;
    if (h.vacia(26) || h.vacia(27))
        return rechazaCabecera(QStringLiteral("No ha capturado la Hora de Alta, verifique por favor...."), true,
                               Caja::txt(26));
    paso = 11;
    // The discharge date is known valid by now, so the focus goes to the admission date instead.
    if (alta < ingreso)
        return rechazaCabecera(
            QStringLiteral("La Fecha de Ingreso no puede ser mayor a la Fecha de Alta, verifique por favor...."), false,
            Caja::msk(0));

    paso = 12;
    // "7" becomes "07"; a text of three digits is left as it stands and then fails the range check
    // (for example "123" is above 23); a non-number makes numero throw.
    const auto aDosDigitos = [this](int i) {
        if (h.txt(i).size() != 2)
            h.txt(i) = conCeros(h.txt(i), 2);
    };
    aDosDigitos(24);
    aDosDigitos(25);
    if (numero(h.txt(24)) > 23)
        return rechazaCabecera(QStringLiteral("La Hora de Ingreso no puede ser mayor a 23:59 hrs...."), false,
                               Caja::txt(24));
    if (numero(h.txt(25)) > 59)
        return rechazaCabecera(QStringLiteral("Los Minutos de la Hora de Ingreso no pueden ser mayor a 59 min...."),
                               false, Caja::txt(25));
    paso = 13;
    aDosDigitos(26);
    aDosDigitos(27);
    if (numero(h.txt(26)) > 23)
        return rechazaCabecera(QStringLiteral("La Hora de Alta no puede ser mayor a 23:59 hrs...."), false,
                               Caja::txt(26));
    if (numero(h.txt(27)) > 59)
        return rechazaCabecera(QStringLiteral("Los Minutos de la Hora de Alta no pueden ser mayor a 59 min...."),
                               false, Caja::txt(27));
    paso = 14;
    // Same day: 09:30 in and 08:45 out fails on the hour; 09:30 in and 09:30 out fails on the
    // minutes, since equal times are refused too.
    if (alta == ingreso) {
        // Two-digit texts compare as their times do.
        if (h.txt(26) < h.txt(24))
            return rechazaCabecera(QStringLiteral("La Hora de Alta no puede ser menor a la de Ingreso...."), false,
                                   Caja::txt(26));
        if (h.txt(24) == h.txt(26) && h.txt(27) <= h.txt(25))
            return rechazaCabecera(QStringLiteral("La Hora de Alta no puede ser menor o igual a la de Ingreso...."),
                                   false, Caja::txt(27));
    }

    paso = 15;
    // Whatever the answer to the long-stay question, the validation goes on.
    AsignaHorasEstancia(h, prompter);
    // The stay hours come from the admission and discharge dates and times already checked above,
    // so a failure here is an error, not a refusal.
    if (!estanciaDeHoja(h))
        throw ErrorValidacion("No se pudieron calcular las horas de estancia.");
    paso = 16;
    // The statistical month is derived from the discharge date and AnoActual; false only means the
    // year text is no number.
    if (!AsignaMesEstadistico(h, alta, estado.AnoActual))
        throw ErrorValidacion(
            QStringLiteral("El año estadístico \"%1\" no es un número.").arg(estado.AnoActual).toStdString());

    paso = 17;
    if (h.txt(6).isEmpty())
        return rechazaCabecera(QStringLiteral("No ha capturado el Folio, verifique por favor....."), true, Caja::txt(6));
    paso = 18;
    // A folio that is not a number throws through numero; zero is refused.
    if (numero(h.txt(6)) == 0)
        return rechazaCabecera(QStringLiteral("El Folio no puede ser cero, verifique por favor....."), true,
                               Caja::txt(6));
    // Stored with eight digits: "123" becomes "00000123".
    h.txt(6) = conCeros(h.txt(6), 8);
    paso = 19;
    if (h.vacia(0))
        return rechazaCabecera(QStringLiteral("La cédula del Médico no es correcta, verifique por favor...."), true,
                               Caja::txt(0));
    paso = 20;
    // Only when bAlta is set: the key is the trimmed unit, the padded folio and the discharge date
    // in ISO form, so an existing row with the same three values refuses the sheet.
    if (h.bAlta && db.exists(QStringLiteral("SELECT 1 FROM VELMORIAS WHERE NOVEK = ? AND FOLIO = ? AND FECHAALTA = ? "
                                             "LIMIT 1"),
                             {h.txt(5), h.recortado(6), db::aIso(alta)}))
        return rechazaCabecera(QStringLiteral("Los Datos de esta Velmoria ya existen (NOVEK, FOLIO y FECHA DE ALTA)\n"
                                              "verifique por favor....."),
                               false, Caja::txt(6));
    // The header passed; `paso` still reads 20 until hojaClinica sets its own steps.
    return false;
}

} // namespace detalle

Verificacion ChecaDatos_Velmorias(Hoja& hoja, db::ProgramState& estado, ui::Prompter& prompter, const QDate& hoy)
{
    detalle::Validador v(hoja, estado, prompter, hoy);
    // Any error becomes a beeping refusal with an error box and no focus; `v.paso` tells which
    // step was running when it failed.
    const auto falla = [&](const QString& detalle) {
        QString texto = QStringLiteral("Ocurrió un error al validar la hoja; no se puede grabar.");
        if (!detalle.isEmpty())
            texto += QStringLiteral("\n\n") + detalle;
        prompter.beep();
        prompter.error(texto, kTituloHoja);
        return Verificacion{true, v.paso, texto, true, std::nullopt};
    };
    try {
        // Short-circuit: the clinical sheet is checked only when the header returned false.
        if (v.cabecera() || v.hojaClinica())
            return v.resultado;
        // Last, the consulting physicians against the sheet's unit and its
        // responsible physician.
        return VerificaInterconsultas(hoja, estado, prompter);
    } catch (const std::exception& e) {
        // The exception's text is appended under the fixed message, so a failed catalogue or an
        // unreadable date is named to the clerk.
        return falla(QString::fromStdString(e.what()));
    } catch (...) {
        return falla(QString());
    }
}

} // namespace vel::capture
