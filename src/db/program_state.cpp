/*
 * Derives every path the program uses (data folder, year database, template, reports and
 * resources) from one root chosen at construction. It also holds the open connection, the year and
 * state, and the two status texts, with a signal for each text. RutaBase is built from AnoActual
 * and EstadoActual, so leeParametros must run before abreBase for the stored year to be opened.
 * protegidosDe gathers the files that no output may overwrite.
 */
#include "db/program_state.h"

#include "db/parametros.h"

#include <QCoreApplication>
#include <QDir>

namespace vel::db {

QString nombreBaseAno(const QString& ano, const QString& estado)
{
    // Year "2004" and state "36" give VELMORIAS0436.db. A year shorter than four characters yields
    // fewer digits.
    return QStringLiteral("VELMORIAS") + ano.mid(2, 2) + estadoDosDigitos(estado) + QStringLiteral(".db");
}

QString raizDatos()
{
    // An unset or empty variable falls back to the program folder. A relative value is made
    // absolute against the current folder.
    const QString home = qEnvironmentVariable("VELMORIAS_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

ProgramState::ProgramState(QObject* parent) : QObject(parent), raiz_(raizDatos()) {}

QString ProgramState::RutaDatos() const
{
    return QDir(raiz_).filePath(QStringLiteral("Datos"));
}

QString ProgramState::RutaBase() const
{
    return QDir(RutaDatos()).filePath(nombreBaseAno(AnoActual, EstadoActual));
}

QString ProgramState::rutaPlantilla() const
{
    return QDir(RutaDatos()).filePath(QStringLiteral("VELMORIAS00.db"));
}

QString ProgramState::rutaReportes() const
{
    return QDir(raiz_).filePath(QStringLiteral("Reportes"));
}

QString ProgramState::rutaRecursos() const
{
    return QDir(raiz_).filePath(QStringLiteral("RECURSOS"));
}

QString ProgramState::textoEstadoAno()
{
    try {
        const QVariant v = cnBase.scalar(QStringLiteral("SELECT DESCRIP FROM CATESTADOS WHERE EDO = ?"), {EstadoActual});
        // A value that is not valid, as from a state missing from CATESTADOS, leaves the year
        // alone.
        if (v.isValid())
            return v.toString() + QStringLiteral(" - ") + AnoActual;
    } catch (const DbError&) {
        // A catalogue that cannot be read leaves the year alone, as a state not catalogued does.
    }
    return AnoActual;
}

void ProgramState::leeParametros()
{
    const ParamInicio p = leeParamInicio();
    AnoActual = p.ano;
    EstadoActual = p.estado;
}

OpenResult ProgramState::abreBase()
{
    return cnBase.open(RutaBase());
}

void ProgramState::setMensaje(const QString& texto)
{
    mensaje_ = texto;
    // Emitted on every call, even when the text is unchanged.
    Q_EMIT mensajeCambiado(texto);
}

void ProgramState::setEntidad(const QString& texto)
{
    entidad_ = texto;
    Q_EMIT entidadCambiada(texto);
}

QString rutaCandado(const QString& raiz)
{
    return QDir(raiz).filePath(QStringLiteral("VELMORIAS.lck"));
}

files::Protegidos protegidosDe(const ProgramState& estado)
{
    // The path of the connection is used while one is open, so the file actually open stays
    // protected even if the year or state changed after opening.
    return {estado.cnBase.path().isEmpty() ? estado.RutaBase() : estado.cnBase.path(), estado.rutaPlantilla(),
            estado.RutaDatos(), rutaCandado(estado.raiz())};
}

} // namespace vel::db
