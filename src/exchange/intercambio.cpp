#include "exchange/intercambio.h"

#include "db/database.h"
#include "db/parametros.h"
#include "db/program_state.h"
#include "db/reemplazo.h"
#include "exchange/compacta.h"
#include "exchange/zip_archivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <sqlite3.h>

namespace vel::exchange {

QString yyee(const db::ProgramState& estado)
{
    return estado.AnoActual.mid(2, 2) + db::estadoDosDigitos(estado.EstadoActual);
}

const QStringList& catalogosEnviables()
{
    static const QStringList lista = {
        QStringLiteral("CAPITULO"),   QStringLiteral("CATNOVEK"), QStringLiteral("CATESTADOS"),
        QStringLiteral("CATGPOEDAD"), QStringLiteral("CATJURISD"), QStringLiteral("CATLOCAL"),
        QStringLiteral("CATMEDICAMENTO"), QStringLiteral("CATMPO"), QStringLiteral("CATCIE9MC"),
        QStringLiteral("GBDMORBI"),   QStringLiteral("GBDMORTA"), QStringLiteral("LISTACINCO"),
        QStringLiteral("CATCIE10"),   QStringLiteral("LISTAQZ"),  QStringLiteral("LISTAUNO"),
        QStringLiteral("PRINCAU"),    QStringLiteral("MEDICOS"),
    };
    return lista;
}

const QStringList& tablasRegistro()
{
    static const QStringList lista = {
        QStringLiteral("VELMORIAS"),    QStringLiteral("INTERCONSULTAS"), QStringLiteral("PROCEDIMIENTOS"),
        QStringLiteral("AFECCIONES"),   QStringLiteral("MEDICAMENTOS"),   QStringLiteral("MEDICOS"),
    };
    return lista;
}

bool esCatalogoEnviable(const QString& nombre)
{
    return catalogosEnviables().contains(nombre, Qt::CaseInsensitive);
}

QString rutaBitacora(const QString& archivo)
{
    QString carpeta = QDir::toNativeSeparators(QFileInfo(archivo).absolutePath()).toUpper();
    if (!carpeta.endsWith(QDir::separator()))
        carpeta += QDir::separator();
    return carpeta;
}

Falla fallaDe(const db::DbError& e)
{
    return {e.code(), causaMotor(e)};
}

Falla fallaDe(const db::ErrorArchivo& e)
{
    return {0, e.mensaje()};
}

Falla fallaDe(const ErrorZip& e)
{
    return {0, e.mensaje()};
}

Falla fallaEnCurso()
{
    try {
        throw;
    } catch (const db::DbError& e) {
        return fallaDe(e);
    } catch (const db::ErrorArchivo& e) {
        return fallaDe(e);
    } catch (const ErrorZip& e) {
        return fallaDe(e);
    } catch (const ErrorIntercambio& e) {
        return {0, e.mensaje()};
    }
}

ErrorIntercambio::ErrorIntercambio(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje)
{
}

namespace {

const QString kSeis = QStringLiteral("[A-Za-z0-9]{6}");

// An archive's temporaries: ours beside it and the zip library's beside ours,
// for the names `patronNombres` matches and for `nombreArchivo` itself.
QStringList patronesArchivoZip(const QString& nombreArchivo, const QString& patronNombres)
{
    QStringList l;
    for (const QString& nombre : {patronNombres, QRegularExpression::escape(nombreArchivo)})
        if (!nombre.isEmpty())
            l << QStringLiteral("%1\\.%2\\.tmp(\\.%2)?").arg(nombre, kSeis);
    return l;
}

} // namespace

QStringList patronesRecepcion()
{
    return {QStringLiteral("ENV[0-9]{4}\\.db"), QStringLiteral("ENV[0-9]{4}\\.db-(wal|shm|journal)"),
            QStringLiteral("ENV[0-9]{4}\\.db\\.%1\\.tmp").arg(kSeis)};
}

QStringList patronesEnvioDatos()
{
    return {QStringLiteral("ENV[0-9]{4}\\.db\\.%1\\.tmp(-journal)?").arg(kSeis)};
}

QStringList patronesRespaldo(const QString& nombreArchivo)
{
    return patronesArchivoZip(nombreArchivo, QStringLiteral("VELMORIAS[0-9]{4}_[0-9]{6}\\.ZIP"));
}

QStringList patronesEnvio(const QString& nombreArchivo)
{
    return patronesArchivoZip(nombreArchivo, QStringLiteral("ENVIO[0-9]{4}_[0-9]{6}VEL\\.ZIP"));
}

namespace {

QStringList patronesExportacion(std::initializer_list<const char*> archivos)
{
    QStringList l;
    for (const char* a : archivos)
        l << QStringLiteral("%1\\.%2\\.tmp(-journal)?").arg(QRegularExpression::escape(QString::fromLatin1(a)), kSeis);
    return l;
}

} // namespace

QStringList patronesTablaCompleta()
{
    return patronesExportacion({"TablaCompletaVELMORIAS.db", "Tabla_CompletaVELMORIAS.xlsx"});
}

QStringList patronesTablaDinamica()
{
    return patronesExportacion({"DinamicaVelmorias.db", "TablaDinamicaVelmorias.xlsx"});
}

QStringList limpiaTemporales(const QString& carpeta, const QStringList& patrones)
{
    QList<QRegularExpression> res;
    for (const QString& p : patrones)
        res << QRegularExpression(QRegularExpression::anchoredPattern(p));
    QStringList borrados;
    const QDir dir(carpeta);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (f.isSymLink())
            continue;
        for (const QRegularExpression& re : std::as_const(res)) {
            if (re.match(f.fileName()).hasMatch()) {
                if (QFile::remove(f.absoluteFilePath()))
                    borrados << f.fileName();
                break;
            }
        }
    }
    return borrados;
}

ArchivoTrabajo::ArchivoTrabajo(const QString& ruta)
{
    ruta_ = db::reservaTemporal(ruta);
}

ArchivoTrabajo::~ArchivoTrabajo()
{
    for (const QString& archivo : archivosBase(ruta_))
        QFile::remove(archivo);
}

QStringList archivosBase(const QString& ruta)
{
    return {ruta + QStringLiteral("-journal"), ruta + QStringLiteral("-wal"), ruta + QStringLiteral("-shm"), ruta};
}

namespace {

// The path a file would have once written: its folder resolved through links.
QString rutaReal(const QString& ruta)
{
    const QFileInfo info(ruta);
    const QString carpeta = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (carpeta.isEmpty())
        return info.absoluteFilePath();
    const QString real = info.exists() ? info.canonicalFilePath() : QString();
    return real.isEmpty() ? QDir(carpeta).filePath(info.fileName()) : real;
}

} // namespace

bool esDestinoProtegido(const db::ProgramState& estado, const QString& destino)
{
    const QString d = rutaReal(destino);
    for (const QString& base : {estado.RutaBase(), estado.rutaPlantilla()}) {
        for (const QString& archivo : archivosBase(base))
            if (rutaReal(archivo) == d)
                return true;
    }
    return false;
}

AdjuntoPaquete::AdjuntoPaquete(db::Database& db, const QString& ruta, bool soloLectura) : db_(db)
{
    // Read-only means a received package: unpacked by us, read as it is.
    const QString uri = soloLectura ? uriSoloLectura(ruta, true)
                                    : QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(
                                                                    QFileInfo(ruta).absoluteFilePath(), "/"));
    db_.exec(QStringLiteral("ATTACH DATABASE ? AS paquete"), {uri});
    activo_ = true;
}

AdjuntoPaquete::~AdjuntoPaquete()
{
    if (!activo_)
        return;
    try {
        db_.exec(QStringLiteral("DETACH DATABASE paquete"));
    } catch (...) {
        // The connection was closed or the engine already let it go.
    }
}

void AdjuntoPaquete::suelta()
{
    db_.exec(QStringLiteral("DETACH DATABASE paquete"));
    activo_ = false;
}

} // namespace vel::exchange
