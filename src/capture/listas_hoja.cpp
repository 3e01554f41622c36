/*
 * Applies the rules of the Agregar, Modificar and Borrar buttons to the sheet's four child lists,
 * and checks the consulting physicians again at save time. A button first takes its entry value
 * through the box's leave check in SalidasHoja. It then applies that list's rules (obstetric
 * causes, duplicates, procedure catalog, responsible physician), edits the Hoja's in-memory list
 * and describes the edit in a CambioLista. The window then hands that change to aplicaCambioLista
 * to mirror it into the temp work table. Numbered lists match the table row by NUMAFEC or
 * NUMPROMED; the plain lists match it by the row's position before the change.
 */
#include "capture/listas_hoja.h"

#include "capture/conversiones.h"
#include "capture/reglas_hoja.h"
#include "capture/taspels.h"
#include "db/database.h"
#include "db/program_state.h"
#include "ui/prompter.h"

#include <algorithm>

namespace vel::capture {

namespace {

const QString kTituloObstetrico = kTituloHoja + QStringLiteral(" - 11");

// Codes and keys compare as the work tables' columns do: without regard to case.
bool igual(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// False with no row, a negative row or one past the end; for example row 3 of a 3-row list fails.
bool valida(std::optional<int> actual, size_t total)
{
    return actual && *actual >= 0 && static_cast<size_t>(*actual) < total;
}

// The listed rows are classed by the text of their last three characters.
bool enRango(const QString& afeccion, const char* desde, const char* hasta)
{
    // The 'O' prefix is checked without regard to case, but the tail is compared as plain text.
    // "O064" gives "064", which lies within "000".."089". A three-character "O06" gives "O06",
    // which sorts after "089" and so falls in no range.
    if (!afeccion.startsWith(QLatin1Char('O'), Qt::CaseInsensitive))
        return false;
    const QString cola = afeccion.right(3);
    return cola.compare(QLatin1String(desde)) >= 0 && cola.compare(QLatin1String(hasta)) <= 0;
}

} // namespace

// Any list value outside these four cases gives -1.
int cajaDeLista(Lista lista)
{
    switch (lista) {
    case Lista::Afecciones: return 22;
    case Lista::Procedimientos: return 17;
    case Lista::Medicamentos: return 18;
    case Lista::Medicos: return 65;
    }
    return -1;
}

ListasHoja::ListasHoja(SalidasHoja& salidas) : salidas_(salidas) {}

void ListasHoja::dice(const QString& mensaje)
{
    salidas_.reglas().prompter().informa(mensaje, kTituloHoja);
}

// A box whose value was already judged keeps that judgement, and its leave check does not run
// again. Otherwise the check runs here; its reaction is kept in either case, and a refusal also
// passes on its focus and any ICD-10 picker request.
bool ListasHoja::entradaAceptada(Hoja& hoja, Lista lista, ResultadoLista& r)
{
    const int caja = cajaDeLista(lista);
    if (const std::optional<bool> j = salidas_.juicio(hoja, caja)) {
        // A refused value was answered by its leave check already.
        r.rechazada = r.entradaRechazada = !*j;
        return *j;
    }
    Salida s = salidas_.saleCaja(hoja, caja);
    r.reaccion = std::move(s.reaccion);
    if (s.acepta)
        return true;
    r.rechazada = r.entradaRechazada = true;
    r.foco = s.foco;
    r.listaDet = s.listaDet;
    return false;
}

// The length test runs before any query, so "123" is refused without touching the database. A
// failed lookup shows an error and refuses.
bool ListasHoja::procedimientoValido(const QString& codigo)
{
    if (codigo.size() != 4) {
        dice(QStringLiteral("El Procedimiento debe ser de 4 dígitos, verifique por favor....."));
        return false;
    }
    try {
        if (!salidas_.reglas().estado().cnBase.exists(QStringLiteral("SELECT 1 FROM CATCIE9MC WHERE CVE_PROC = ? LIMIT 1"),
                                                      {codigo})) {
            dice(QStringLiteral(" El Procedimiento ") + codigo + QStringLiteral(" es inválido, verifique por favor....."));
            return false;
        }
    } catch (const db::DbError&) {
        salidas_.reglas().prompter().error(QStringLiteral("No se pudo consultar el Procedimiento ") + codigo +
                                               QStringLiteral(" en el catálogo, verifique por favor....."),
                                           kTituloHoja);
        return false;
    }
    return true;
}

bool ListasHoja::CausaObs(const Hoja& hoja, const QString& codigo, Operacion operacion, int numero)
{
    // Deletions, and codes that do not begin with an uppercase 'O', pass without any search.
    if (operacion == Operacion::Borra || !codigo.startsWith(QLatin1Char('O')))
        return true;
    const auto hay = [&](const char* desde, const char* hasta) {
        return std::any_of(hoja.afecciones.begin(), hoja.afecciones.end(), [&](const RenglonAfeccion& a) {
            // The row a change replaces is not counted against its new code.
            if (operacion == Operacion::Modifica && a.NUMAFEC == numero)
                return false;
            return enRango(a.AFECCION, desde, hasta);
        });
    };
    // The two digits after the 'O' pick the rule. "O064" gives 6, the abortion branch. "O820"
    // gives 82, the delivery branch. "O10" gives 10, which matches neither branch and passes.
    const long long n = valor(codigo.mid(1, 2));
    QString mensaje;
    // The same-kind conflict is tested first, so a sheet that has both kinds gets the "more than
    // one" message.
    if (n >= 0 && n <= 8) {
        if (hay("000", "089"))
            mensaje = QStringLiteral("No se puede capturar más de una causa de Aborto, verifique por favor.....");
        else if (hay("800", "849"))
            mensaje = QStringLiteral(
                "No puede capturar una causa de Aborto porque ya existe una causa de Parto, verifique por favor.....");
    } else if (n >= 80 && n <= 84) {
        if (hay("800", "849"))
            mensaje = QStringLiteral("No se puede capturar más de una causa de Parto, verifique por favor.....");
        else if (hay("000", "089"))
            mensaje = QStringLiteral(
                "No puede capturar una causa de Parto porque ya existe una causa de Aborto, verifique por favor.....");
    }
    if (mensaje.isEmpty())
        return true;
    salidas_.reglas().prompter().informa(mensaje, kTituloObstetrico);
    return false;
}

ResultadoLista ListasHoja::Agregar(Hoja& hoja, Lista lista)
{
    ResultadoLista r;
    const int caja = cajaDeLista(lista);
    // Whatever happens, the entry box takes the focus with its text selected.
    const auto fin = [&] {
        // A focus already set by a refused leave check wins; otherwise the entry box takes the
        // focus with its text selected.
        if (!r.foco) {
            r.foco = Foco{Caja::txt(caja), true};
            r.seleccionaEntrada = true;
        }
        return r;
    };
    // Emptiness is tested twice: before the check there is nothing to add, and after it because
    // the leave check may have cleared the box.
    if (hoja.vacia(caja) || !entradaAceptada(hoja, lista, r) || hoja.vacia(caja))
        return fin();
    const QString valor = hoja.recortado(caja);

    switch (lista) {
    case Lista::Afecciones: {
        if (!CausaObs(hoja, valor, Operacion::Agrega, 0))
            break;
        // Duplicates are matched without regard to case, as the work tables compare them.
        if (std::any_of(hoja.afecciones.begin(), hoja.afecciones.end(),
                        [&](const RenglonAfeccion& a) { return igual(a.AFECCION, valor); })) {
            dice(QStringLiteral("No puede capturar dos veces la misma causa, verifique por favor...."));
            break;
        }
        // The new number is one past the highest, not the row count. With rows 1, 2 and 3,
        // deleting 2 and then adding gives 4; an empty list gives 1.
        int maximo = 0;
        for (const RenglonAfeccion& a : hoja.afecciones)
            maximo = std::max(maximo, a.NUMAFEC);
        hoja.afecciones.push_back({maximo + 1, valor});
        // An insert has no earlier position, hence row -1; the work table finds it by nothing.
        r.cambio = {CambioLista::Tipo::Inserta, -1, maximo + 1, valor, {}};
        break;
    }
    case Lista::Procedimientos: {
        if (!procedimientoValido(valor))
            break;
        int maximo = 0;
        for (const RenglonProcedimiento& p : hoja.procedimientos)
            maximo = std::max(maximo, p.NUMPROMED);
        hoja.procedimientos.push_back({maximo + 1, valor});
        r.cambio = {CambioLista::Tipo::Inserta, -1, maximo + 1, valor, {}};
        break;
    }
    case Lista::Medicamentos:
        if (std::any_of(hoja.medicamentos.begin(), hoja.medicamentos.end(),
                        [&](const QString& m) { return igual(m, valor); })) {
            dice(QStringLiteral("No puede capturar dos veces el mismo medicamento, verifique por favor...."));
            break;
        }
        hoja.medicamentos << valor;
        // Plain lists carry number 0; aplicaCambioLista matches their later updates and deletes by
        // position.
        r.cambio = {CambioLista::Tipo::Inserta, -1, 0, valor, {}};
        break;
    case Lista::Medicos: {
        // The licence number is compared exactly with box 0's trimmed text.
        if (valor == hoja.recortado(0)) {
            dice(QStringLiteral("No puede capturar al Médico Responsable como de Interconsulta, verifique por favor...."));
            break;
        }
        if (std::any_of(hoja.medicos.begin(), hoja.medicos.end(),
                        [&](const RenglonMedico& m) { return igual(m.CEDULA, valor); })) {
            dice(QStringLiteral("No puede capturar dos veces el mismo Médico, verifique por favor...."));
            break;
        }
        // The row records the unit key box 5 holds at the time of adding.
        const QString novek = hoja.recortado(5);
        hoja.medicos.push_back({novek, valor});
        r.cambio = {CambioLista::Tipo::Inserta, -1, 0, valor, novek};
        break;
    }
    }
    // Any rule that broke out of the switch leaves no change and marks the press refused; the
    // focus still goes to the entry box.
    if (r.cambio.tipo == CambioLista::Tipo::Ninguno)
        r.rechazada = true;
    return fin();
}

ResultadoLista ListasHoja::Modificar(Hoja& hoja, Lista lista, std::optional<int> actual)
{
    ResultadoLista r;
    const int caja = cajaDeLista(lista);
    // The size of the list being edited bounds the current row.
    size_t total = 0;
    switch (lista) {
    case Lista::Afecciones: total = hoja.afecciones.size(); break;
    case Lista::Procedimientos: total = hoja.procedimientos.size(); break;
    case Lista::Medicamentos: total = static_cast<size_t>(hoja.medicamentos.size()); break;
    case Lista::Medicos: total = hoja.medicos.size(); break;
    }
    // With no current row there is nothing to change.
    if (hoja.vacia(caja) || !valida(actual, total) || !entradaAceptada(hoja, lista, r) || hoja.vacia(caja))
        return r;
    const QString valor = hoja.recortado(caja);
    const int fila = *actual;
    const auto f = static_cast<size_t>(fila);
    // Leaves the row being replaced out of the duplicate search, so saving a row under its own
    // value is allowed.
    const auto otra = [&](size_t i) { return i != f; };

    switch (lista) {
    case Lista::Afecciones: {
        // The reference is taken before CausaObs, which skips this row by its NUMAFEC.
        RenglonAfeccion& a = hoja.afecciones[f];
        if (!CausaObs(hoja, valor, Operacion::Modifica, a.NUMAFEC))
            break;
        bool repetida = false;
        for (size_t i = 0; i < hoja.afecciones.size(); ++i)
            repetida = repetida || (otra(i) && igual(hoja.afecciones[i].AFECCION, valor));
        if (repetida) {
            dice(QStringLiteral("No puede capturar dos veces la misma causa, verifique por favor...."));
            break;
        }
        a.AFECCION = valor;
        // The number is kept, so the work-table update finds the row by NUMAFEC.
        r.cambio = {CambioLista::Tipo::Actualiza, fila, a.NUMAFEC, valor, {}};
        break;
    }
    case Lista::Procedimientos: {
        if (!procedimientoValido(valor))
            break;
        RenglonProcedimiento& p = hoja.procedimientos[f];
        p.PROCEDIMIENTO = valor;
        r.cambio = {CambioLista::Tipo::Actualiza, fila, p.NUMPROMED, valor, {}};
        break;
    }
    case Lista::Medicamentos: {
        bool repetido = false;
        for (qsizetype i = 0; i < hoja.medicamentos.size(); ++i)
            repetido = repetido || (otra(static_cast<size_t>(i)) && igual(hoja.medicamentos[i], valor));
        if (repetido) {
            dice(QStringLiteral("No puede capturar dos veces el mismo medicamento, verifique por favor...."));
            break;
        }
        // The row position is sent on, because the work table finds plain-list rows by their rowid
        // order.
        hoja.medicamentos[fila] = valor;
        r.cambio = {CambioLista::Tipo::Actualiza, fila, 0, valor, {}};
        break;
    }
    case Lista::Medicos: {
        if (valor == hoja.recortado(0)) {
            dice(QStringLiteral("No puede capturar al Médico Responsable como de Interconsulta, verifique por favor...."));
            break;
        }
        bool repetido = false;
        for (size_t i = 0; i < hoja.medicos.size(); ++i)
            repetido = repetido || (otra(i) && igual(hoja.medicos[i].CEDULA, valor));
        if (repetido) {
            dice(QStringLiteral("No puede capturar dos veces el mismo Médico, verifique por favor...."));
            break;
        }
        // The row keeps the unit it was added under.
        RenglonMedico& m = hoja.medicos[f];
        m.CEDULA = valor;
        r.cambio = {CambioLista::Tipo::Actualiza, fila, 0, valor, m.NOVEK};
        break;
    }
    }
    if (r.cambio.tipo == CambioLista::Tipo::Ninguno)
        r.rechazada = true;
    // Unlike Agregar, no focus is set here unless the leave check set one.
    return r;
}

ResultadoLista ListasHoja::Borrar(Hoja& hoja, Lista lista, std::optional<int> actual)
{
    ResultadoLista r;
    // An empty entry box stops the delete, even though the box's text is not used.
    if (hoja.vacia(cajaDeLista(lista)))
        return r;
    // Only the current row goes, whatever the entry box holds.
    switch (lista) {
    case Lista::Afecciones:
        if (valida(actual, hoja.afecciones.size())) {
            // Copied before erase, since the erase would leave a reference dangling.
            const RenglonAfeccion a = hoja.afecciones[static_cast<size_t>(*actual)];
            hoja.afecciones.erase(hoja.afecciones.begin() + *actual);
            r.cambio = {CambioLista::Tipo::Borra, *actual, a.NUMAFEC, a.AFECCION, {}};
        }
        break;
    case Lista::Procedimientos:
        if (valida(actual, hoja.procedimientos.size())) {
            const RenglonProcedimiento p = hoja.procedimientos[static_cast<size_t>(*actual)];
            hoja.procedimientos.erase(hoja.procedimientos.begin() + *actual);
            r.cambio = {CambioLista::Tipo::Borra, *actual, p.NUMPROMED, p.PROCEDIMIENTO, {}};
        }
        break;
    case Lista::Medicamentos:
        if (valida(actual, static_cast<size_t>(hoja.medicamentos.size()))) {
            // The change is recorded before removeAt, while the row still exists.
            r.cambio = {CambioLista::Tipo::Borra, *actual, 0, hoja.medicamentos[*actual], {}};
            hoja.medicamentos.removeAt(*actual);
        }
        break;
    case Lista::Medicos:
        if (valida(actual, hoja.medicos.size())) {
            const RenglonMedico m = hoja.medicos[static_cast<size_t>(*actual)];
            hoja.medicos.erase(hoja.medicos.begin() + *actual);
            r.cambio = {CambioLista::Tipo::Borra, *actual, 0, m.CEDULA, m.NOVEK};
        }
        break;
    }
    // An invalid current row returns no change, and the press is not marked refused.
    return r;
}

void aplicaCambioLista(db::Database& db, Lista lista, const CambioLista& cambio)
{
    using T = CambioLista::Tipo;
    if (cambio.tipo == T::Ninguno)
        return;
    // The row at a position of the rowid order.
    const auto porPosicion = [](const char* tabla) {
        // Picks the row at offset `fila` in rowid order; row 2 is the third row. This works
        // because `fila` is the position before the change, and the work table's rowid order
        // follows the sheet's list.
        return QStringLiteral("rowid = (SELECT rowid FROM temp.%1 ORDER BY rowid LIMIT 1 OFFSET ?)").arg(QLatin1String(tabla));
    };
    switch (lista) {
    case Lista::Afecciones:
        // Numbered lists are matched by NUMAFEC, which Modificar and Borrar keep unchanged.
        if (cambio.tipo == T::Inserta)
            db.exec(QStringLiteral("INSERT INTO temp.TMPGRIDAFEC (NUMAFEC, AFECCION) VALUES (?, ?)"),
                    {cambio.numero, cambio.valor});
        else if (cambio.tipo == T::Actualiza)
            db.exec(QStringLiteral("UPDATE temp.TMPGRIDAFEC SET AFECCION = ? WHERE NUMAFEC = ?"),
                    {cambio.valor, cambio.numero});
        else
            db.exec(QStringLiteral("DELETE FROM temp.TMPGRIDAFEC WHERE NUMAFEC = ?"), {cambio.numero});
        break;
    case Lista::Procedimientos:
        if (cambio.tipo == T::Inserta)
            db.exec(QStringLiteral("INSERT INTO temp.TMPGRIDPROCED (NUMPROMED, PROCEDIMIENTO) VALUES (?, ?)"),
                    {cambio.numero, cambio.valor});
        else if (cambio.tipo == T::Actualiza)
            db.exec(QStringLiteral("UPDATE temp.TMPGRIDPROCED SET PROCEDIMIENTO = ? WHERE NUMPROMED = ?"),
                    {cambio.valor, cambio.numero});
        else
            db.exec(QStringLiteral("DELETE FROM temp.TMPGRIDPROCED WHERE NUMPROMED = ?"), {cambio.numero});
        break;
    case Lista::Medicamentos:
        if (cambio.tipo == T::Inserta)
            db.exec(QStringLiteral("INSERT INTO temp.TMPGRIDMEDIC (MEDICAMENTO) VALUES (?)"), {cambio.valor});
        else if (cambio.tipo == T::Actualiza)
            db.exec(QStringLiteral("UPDATE temp.TMPGRIDMEDIC SET MEDICAMENTO = ? WHERE ") + porPosicion("TMPGRIDMEDIC"),
                    {cambio.valor, cambio.fila});
        else
            db.exec(QStringLiteral("DELETE FROM temp.TMPGRIDMEDIC WHERE ") + porPosicion("TMPGRIDMEDIC"), {cambio.fila});
        break;
    case Lista::Medicos:
        // The unit key is stored with the licence number; an update changes only CEDULA.
        if (cambio.tipo == T::Inserta)
            db.exec(QStringLiteral("INSERT INTO temp.TMPGRIDMEDICO (NOVEK, CEDULA) VALUES (?, ?)"),
                    {cambio.novek, cambio.valor});
        else if (cambio.tipo == T::Actualiza)
            db.exec(QStringLiteral("UPDATE temp.TMPGRIDMEDICO SET CEDULA = ? WHERE ") + porPosicion("TMPGRIDMEDICO"),
                    {cambio.valor, cambio.fila});
        else
            db.exec(QStringLiteral("DELETE FROM temp.TMPGRIDMEDICO WHERE ") + porPosicion("TMPGRIDMEDICO"), {cambio.fila});
        break;
    }
}

Verificacion VerificaInterconsultas(Hoja& hoja, db::ProgramState& estado, ui::Prompter& prompter)
{
    // With no consultants there is nothing to verify, and saving goes on.
    if (hoja.medicos.empty())
        return {};
    const auto rechaza = [&](const QString& mensaje, bool beep) {
        if (beep)
            prompter.beep();
        prompter.informa(mensaje, kTituloHoja);
        // Each refusal also sets the sheet's fraDatos[1] flag before returning, with the focus on
        // box 65.
        hoja.fraDatos[1] = true;
        return Verificacion{true, 50, mensaje, beep, Caja::txt(65)};
    };
    const QString novek = hoja.recortado(5);
    const QString responsable = hoja.recortado(0);
    try {
        // The unit is looked up once for the whole loop. The test comes after each row's
        // responsible-physician check, so that message comes first for its row.
        const bool unidad =
            estado.cnBase.exists(QStringLiteral("SELECT 1 FROM CATNOVEK WHERE NOVEK = ? LIMIT 1"), {novek});
        for (const RenglonMedico& m : hoja.medicos) {
            // Licence numbers are trimmed before comparing, so stored padding does not defeat the
            // checks.
            const QString cedula = m.CEDULA.trimmed();
            const QString nombra = QStringLiteral("\n\nCédula: ") + cedula;
            // Refusing the responsible physician gives no beep; the other refusals do beep.
            if (cedula == responsable)
                return rechaza(QStringLiteral("No puede capturar al Médico Responsable como de Interconsulta, verifique "
                                              "por favor....") +
                                   nombra,
                               false);
            if (!unidad)
                return rechaza(QStringLiteral("No se puede validar la cédula del Médico porque la NOVEK de la Unidad no "
                                              "es valida, verifique por favor........") +
                                   nombra,
                               true);
            if (!estado.cnBase.exists(QStringLiteral("SELECT 1 FROM Medicos WHERE NOVEK = ? AND CEDULA = ? LIMIT 1"),
                                      {novek, cedula}))
                return rechaza(
                    QStringLiteral("El Medico no se encuentra en el catalogo de medicos, verifique por favor.....") + nombra,
                    true);
        }
    } catch (const db::DbError& e) {
        // A failed lookup refuses the save with the engine's cause and sets no focus.
        const QString texto = QStringLiteral("No se pudo consultar el catálogo de Médicos; no se puede grabar.\n\n") +
                              db::causaMotor(e);
        prompter.beep();
        prompter.error(texto, kTituloHoja);
        return Verificacion{true, 50, texto, true, std::nullopt};
    }
    return {};
}

} // namespace vel::capture
