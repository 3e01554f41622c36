/*
 * Handles the start-up parameters, the state and year that choose which year database the program
 * opens. ParamInicioRules checks the two texts and writes them into the shared ProgramState. It
 * then reopens the connection and, when the database file is missing, offers to build it by
 * copying a template under a temporary name. Only once a database is open are the settings stored;
 * a failed store puts the previous values and connection back. After a successful save,
 * completaIndices builds any missing order indexes and MuestraEstadoAno refreshes the status text,
 * while leeParamMostrados gives what the window first shows.
 */
#include "shell/param_inicio.h"

#include "db/database.h"
#include "db/indices.h"
#include "db/parametros.h"
#include "db/program_state.h"
#include "files/reemplazo.h"
#include "ui/espera.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <optional>

namespace vel::shell {

namespace {

// Title of every message box shown by these rules.
const QString kTitulo = QStringLiteral("Parámetros de Inicio");

bool soloDigitos(const QString& t)
{
    // Only ASCII digits, at least one: a sign, an inner space or an empty text fails, so callers
    // trim before matching.
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(t).hasMatch();
}

} // namespace

void completaIndices(db::ProgramState& estado)
{
    std::vector<db::IndiceOrden> faltan;
    try {
        // A failed lookup skips the whole step; the program goes on without the indexes.
        faltan = db::indicesFaltantes(estado.cnBase);
    } catch (const db::DbError&) {
        return;
    }
    if (faltan.empty())
        return;
    const qint64 total = qint64(faltan.size());
    ui::TrabajoLargo trabajo(estado, QStringLiteral("Preparando la Base de Datos, espere por favor......"));
    trabajo.vigila(estado.cnBase);
    // With three missing, avanza sees 0/3, 1/3 and 2/3 before each creation; a false answer leaves
    // the rest for the next opening.
    for (qint64 i = 0; i < total; ++i) {
        // One index alone is one step: a moving bar, not one that stays at 0 %.
        if (!trabajo.avanza(total > 1 ? i : 0, total > 1 ? total : 0))
            return;
        try {
            // One statement each: an interrupted one leaves no trace.
            db::creaIndice(estado.cnBase, faltan[size_t(i)]);
        } catch (const db::DbError&) {
            // Cancelled, or the file cannot take it now (another program
            // holds it, a full disk): the next opening tries again.
            return;
        }
    }
}

void MuestraEstadoAno(db::ProgramState& estado)
{
    estado.setEntidad(estado.textoEstadoAno());
}

ParamMostrados leeParamMostrados()
{
    QSettings s(QSettings::UserScope, QStringLiteral("VELMORIAS"), QStringLiteral("VELMORIAS"));
    s.beginGroup(QStringLiteral("ParamInicio"));
    ParamMostrados p;
    // Both stored values are trimmed; a missing year stays empty while a missing state falls back
    // below.
    p.estado = s.value(QStringLiteral("EstadoActual")).toString().trimmed();
    p.ano = s.value(QStringLiteral("AnoActual")).toString().trimmed();
    if (p.estado.isEmpty())
        p.estado = QStringLiteral("36");
    return p;
}

ParamInicioRules::ParamInicioRules(db::ProgramState& estado, ui::Prompter& prompter, QDate hoy)
    : estado_(estado), prompter_(prompter), hoy_(hoy)
{
}

bool ParamInicioRules::estadoValido(const QString& texto)
{
    const QString t = texto.trimmed();
    // Trimmed, then digits only and at least 1: "0" and "00" fail, and so does a number too large
    // for int, since toInt then returns 0.
    return soloDigitos(t) && t.toInt() >= 1;
}

bool ParamInicioRules::anoValido(const QString& texto, const QDate& hoy)
{
    const QString t = texto.trimmed();
    if (!soloDigitos(t))
        return false;
    const int ano = t.toInt();
    // The year must lie from 2000 up to the year after `hoy`: with hoy in year Y, Y+1 passes and
    // Y+2 is refused. hoy_ is fixed when the rules object is built.
    return ano >= 2000 && ano <= hoy.year() + 1;
}

bool ParamInicioRules::validaEstado(const QString& texto)
{
    if (estadoValido(texto))
        return true;
    prompter_.informa(QStringLiteral("El Estado no puede ser 0 (cero)"), kTitulo);
    return false;
}

bool ParamInicioRules::validaAno(const QString& texto)
{
    if (anoValido(texto, hoy_))
        return true;
    prompter_.informa(QStringLiteral("El año es incorrecto"), kTitulo);
    return false;
}

QString ParamInicioRules::estadoFormateado(const QString& texto)
{
    return db::estadoDosDigitos(texto);
}

QString ParamInicioRules::copiaPlantilla(const QString& plantilla, const QString& destino)
{
    // An existing destination is never overwritten, not even a broken file.
    if (QFileInfo::exists(destino))
        return QStringLiteral("Ya existe el archivo %1").arg(destino);
    if (!QFileInfo(plantilla).isFile())
        return QStringLiteral("No se encontró la plantilla %1").arg(plantilla);

    // A half-written copy must never carry the year database's name.
    const QString temporal = destino + QStringLiteral(".creando");
    // A temporary left by an earlier interrupted attempt is cleared so the copy can be made.
    QFile::remove(temporal);
    QFile origen(plantilla);
    if (!origen.copy(temporal)) {
        const QString motivo = files::textoFallaArchivo(origen);
        QFile::remove(temporal);
        return motivo;
    }
    // Owner read and write are added so the new database is writable by its owner whatever the
    // template's permissions.
    QFile::setPermissions(temporal, QFile::permissions(temporal) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile copia(temporal);
    // The rename is the single step that gives the file its final name, and it fails rather than
    // replace a destination that appeared meanwhile.
    if (!copia.rename(destino)) {
        const QString motivo = files::textoFallaArchivo(copia);
        QFile::remove(temporal);
        return motivo;
    }
    return {};
}

ParamInicioRules::Resultado ParamInicioRules::guarda(const QString& estadoTexto, const QString& anoTexto)
{
    // The state is checked before the year, so only the first refusal is shown, and either refusal
    // returns before anything changes.
    if (!validaEstado(estadoTexto))
        return Resultado::EstadoInvalido;
    if (!validaAno(anoTexto))
        return Resultado::AnoInvalido;

    // The previous values, and whether a connection was open, are kept for restaura.
    const QString estadoAnterior = estado_.EstadoActual;
    const QString anoAnterior = estado_.AnoActual;
    const bool habiaBase = estado_.cnBase.isOpen();
    // The new values go into the shared state before the opening below, which RutaBase and
    // abreBase then follow.
    estado_.EstadoActual = estadoFormateado(estadoTexto);
    estado_.AnoActual = anoTexto.trimmed();
    // Settings that cannot be written leave the values, and the database,
    // that were in force: the next start must open what this one shows.
    auto restaura = [&] {
        estado_.EstadoActual = estadoAnterior;
        estado_.AnoActual = anoAnterior;
        estado_.cnBase.close();
        if (habiaBase)
            estado_.abreBase();
    };

    // The wait object is made at once, reset before every prompt, and made again around the
    // template copy.
    std::optional<ui::CursorEspera> espera(std::in_place);
    db::OpenResult r = estado_.abreBase();
    if (!r) {
        espera.reset();
        const QString ruta = estado_.RutaBase();
        const QString nombre = QFileInfo(ruta).fileName();
        if (QFileInfo::exists(ruta)) {
            // Whatever is wrong with it, the clerk's data may be in there.
            prompter_.informa(QStringLiteral("La Base de Datos %1 existe pero no se pudo abrir:\n%2\n\n"
                                             "No se reemplazará por una Base de Datos vacía; verifique el "
                                             "archivo o elija otro Estado y Año.")
                                  .arg(nombre, r.detail),
                              kTitulo);
            return Resultado::SinBase;
        }
        // A fresh copy of the template is offered only for a missing file, and made only if the
        // user agrees.
        if (!prompter_.consulta(QStringLiteral("No se pudo abrir la Base de Datos, por favor verifique sus datos.\n\n"
                                               "¿Desea crear la Base de Datos vacia?"),
                                kTitulo, ui::Prompter::Icono::Informacion)) {
            return Resultado::SinBase;
        }

        espera.emplace();
        const QString error = copiaPlantilla(estado_.rutaPlantilla(), ruta);
        if (!error.isEmpty()) {
            espera.reset();
            prompter_.informa(QStringLiteral("No se pudo crear la Base de Datos %1:\n%2").arg(nombre, error), kTitulo);
            return Resultado::SinBase;
        }
        r = estado_.abreBase();
        if (!r) {
            espera.reset();
            prompter_.informa(QStringLiteral("Se creó la Base de Datos %1, pero no se pudo abrir:\n%2").arg(nombre, r.detail),
                              kTitulo);
            return Resultado::SinBase;
        }
    }

    // Settings are stored only after a database is open, so they never name one that could not be
    // opened.
    const QString fallo = db::guardaParamInicio(estado_.AnoActual, estado_.EstadoActual);
    if (!fallo.isEmpty()) {
        espera.reset();
        restaura();
        prompter_.error(fallo, kTitulo);
        return Resultado::SinBase;
    }
    // The wait is released before completaIndices, which shows its own progress window.
    espera.reset();
    completaIndices(estado_);
    MuestraEstadoAno(estado_);
    // The report data file follows the database just opened.
    estado_.archivoDatosReporte = estado_.RutaBase();
    return Resultado::Guardado;
}

} // namespace vel::shell
