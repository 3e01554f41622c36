#include "exchange/intercambio.h"

#include "db/database.h"
#include "db/parametros.h"
#include "db/program_state.h"
#include "db/reemplazo.h"
#include "exchange/zip_archivo.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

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
    return {e.code(), e.message()};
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
        for (const QString& sufijo : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")}) {
            if (rutaReal(base + sufijo) == d)
                return true;
        }
    }
    return false;
}

AdjuntoPaquete::AdjuntoPaquete(db::Database& db, const QString& ruta, bool soloLectura) : db_(db)
{
    QString uri = QStringLiteral("file:") +
                  QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(ruta).absoluteFilePath(), "/"));
    if (soloLectura)
        uri += QStringLiteral("?mode=ro");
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
