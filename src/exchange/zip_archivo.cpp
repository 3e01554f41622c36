#include "exchange/zip_archivo.h"

#include "db/reemplazo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>

namespace vel::exchange {

ErrorZip::ErrorZip(const QString& mensaje) : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}

namespace {

// Deflate at the fastest level: the databases compress well at any level,
// and backups of large years must not keep the clerk waiting.
constexpr zip_uint32_t kNivel = 1;

QString textoError(zip_error_t* e)
{
    return QString::fromUtf8(zip_error_strerror(e));
}

QString textoCodigo(int codigo)
{
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString t = textoError(&e);
    zip_error_fini(&e);
    return t;
}

QString nativa(const QString& ruta)
{
    return QDir::toNativeSeparators(ruta);
}

struct Cierra {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct CierraArchivo {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

} // namespace

bool nombreConRuta(const QByteArray& nombre)
{
    if (nombre.isEmpty())
        return true;
    if (nombre.contains('/') || nombre.contains('\\') || nombre.contains(".."))
        return true;
    if (nombre.size() >= 2 && nombre[1] == ':')
        return true;
    return false;
}

void escribeZip(const QString& archivo, const QString& origen, const QString& nombreEntrada)
{
    std::unique_ptr<db::ReemplazoSeguro> r;
    try {
        r = std::make_unique<db::ReemplazoSeguro>(archivo);
    } catch (const db::ErrorArchivo& e) {
        throw ErrorZip(e.mensaje());
    }
    db::ReemplazoSeguro& reemplazo = *r;
    int codigo = 0;
    // The reserved temporary file is empty; libzip writes its own temporary
    // beside it and renames when the archive is complete.
    zip_t* z = zip_open(QFile::encodeName(reemplazo.rutaTemporal()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z)
        throw ErrorZip(QStringLiteral("No se pudo crear el archivo %1: %2").arg(nativa(archivo), textoCodigo(codigo)));
    std::unique_ptr<zip_t, Cierra> guarda(z);

    const QByteArray fuente = QFile::encodeName(origen);
    if (!QFileInfo(origen).isFile())
        throw ErrorZip(QStringLiteral("No existe el archivo %1").arg(nativa(origen)));
    zip_source_t* src = zip_source_file(z, fuente.constData(), 0, -1);
    if (!src)
        throw ErrorZip(QStringLiteral("No se pudo leer el archivo %1: %2").arg(nativa(origen), textoError(zip_get_error(z))));
    const QByteArray nombre = nombreEntrada.toUtf8();
    const zip_int64_t idx = zip_file_add(z, nombre.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        zip_source_free(src);
        throw ErrorZip(QStringLiteral("No se pudo agregar %1 al archivo %2: %3")
                           .arg(nombreEntrada, nativa(archivo), textoError(zip_get_error(z))));
    }
    if (zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_DEFLATE, kNivel) != 0)
        throw ErrorZip(QStringLiteral("No se pudo comprimir %1: %2").arg(nombreEntrada, textoError(zip_get_error(z))));
    if (zip_close(z) != 0)
        throw ErrorZip(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(nativa(archivo), textoError(zip_get_error(z))));
    guarda.release();
    try {
        reemplazo.confirma();
    } catch (const db::ErrorArchivo& e) {
        throw ErrorZip(e.mensaje());
    }
}

void extraeZip(const QString& archivo, const QString& nombreEsperado, const QString& destino, std::int64_t limite)
{
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!z)
        throw ErrorZip(QStringLiteral("el archivo %1 no es un archivo comprimido válido (%2)")
                           .arg(QFileInfo(archivo).fileName(), textoCodigo(codigo)));
    std::unique_ptr<zip_t, Cierra> guarda(z);

    const zip_int64_t n = zip_get_num_entries(z, 0);
    zip_int64_t elegida = -1;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* crudo = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!crudo)
            throw ErrorZip(QStringLiteral("no se puede leer el contenido de %1").arg(QFileInfo(archivo).fileName()));
        const char* guess = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString nombre = QString::fromUtf8(guess ? guess : crudo);
        if (nombreConRuta(QByteArray(crudo)))
            throw ErrorZip(QStringLiteral("la entrada \"%1\" incluye una ruta").arg(nombre));
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0)
            throw ErrorZip(QStringLiteral("no se puede leer la entrada \"%1\"").arg(nombre));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw ErrorZip(QStringLiteral("la entrada \"%1\" está cifrada").arg(nombre));
        if (nombre.compare(nombreEsperado, Qt::CaseInsensitive) == 0) {
            if (elegida >= 0)
                throw ErrorZip(QStringLiteral("la entrada \"%1\" está repetida").arg(nombre));
            elegida = i;
        }
    }
    if (elegida < 0)
        throw ErrorZip(QStringLiteral("no contiene la entrada \"%1\"").arg(nombreEsperado));

    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(elegida), 0);
    if (!f)
        throw ErrorZip(QStringLiteral("no se puede leer la entrada \"%1\": %2")
                           .arg(nombreEsperado, textoError(zip_get_error(z))));
    std::unique_ptr<zip_file_t, CierraArchivo> entrada(f);

    std::unique_ptr<db::ReemplazoSeguro> reemplazo;
    try {
        reemplazo = std::make_unique<db::ReemplazoSeguro>(destino);
    } catch (const db::ErrorArchivo& e) {
        throw ErrorZip(e.mensaje());
    }
    QFile salida(reemplazo->rutaTemporal());
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErrorZip(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(nativa(destino), salida.errorString()));

    // The header's sizes are the archive's word: only the bytes actually
    // written count against the limit.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    std::int64_t total = 0;
    for (;;) {
        const zip_int64_t leidos = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()));
        if (leidos < 0)
            throw ErrorZip(QStringLiteral("la entrada \"%1\" está dañada (%2)")
                               .arg(nombreEsperado, textoError(zip_file_get_error(f))));
        if (leidos == 0)
            break;
        total += leidos;
        if (total > limite)
            throw ErrorZip(QStringLiteral("la entrada \"%1\" excede el tamaño permitido").arg(nombreEsperado));
        if (salida.write(buffer.constData(), leidos) != leidos)
            throw ErrorZip(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(nativa(destino), salida.errorString()));
    }
    salida.close();
    if (salida.error() != QFileDevice::NoError)
        throw ErrorZip(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(nativa(destino), salida.errorString()));
    try {
        reemplazo->confirma();
    } catch (const db::ErrorArchivo& e) {
        throw ErrorZip(e.mensaje());
    }
}

} // namespace vel::exchange
