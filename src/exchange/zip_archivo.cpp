/*
 * Packs one file into a single-entry zip archive, and takes one named entry back out of an
 * archive, using libzip; each refusal becomes an ErrorZip whose text is in the clerk's words. Both
 * directions write through files::ReemplazoSeguro: the output goes to its temporary path, and only
 * confirma() puts it at the final name, so a throw before that leaves the earlier file in place.
 * When a progress callback is given, packing reads the source through FuenteConAvance, which
 * carries the callback's exceptions across libzip's C frames. Unpacking checks every entry's name
 * and encryption, then bounds the unpacked bytes by LimitesZip and by the free disk space.
 */
#include "exchange/zip_archivo.h"

#include "files/protegidos.h"
#include "files/reemplazo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <zip.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace vel::exchange {

ErrorZip::ErrorZip(const QString& mensaje) : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}

QString textoError(zip_error_t* e)
{
    // Libzip's codes in the clerk's words; a wrong password and a missing one read the same.
    static const QHash<int, QString> textos = {
        {ZIP_ER_MULTIDISK, QStringLiteral("es un archivo de varios discos")},
        {ZIP_ER_RENAME, QStringLiteral("no se pudo renombrar el archivo temporal")},
        {ZIP_ER_CLOSE, QStringLiteral("no se pudo cerrar el archivo")},
        {ZIP_ER_SEEK, QStringLiteral("no se pudo recorrer el archivo")},
        {ZIP_ER_READ, QStringLiteral("no se pudo leer el archivo")},
        {ZIP_ER_WRITE, QStringLiteral("no se pudo escribir el archivo")},
        {ZIP_ER_CRC, QStringLiteral("la suma de verificación (CRC) no coincide")},
        {ZIP_ER_NOENT, QStringLiteral("el archivo no existe")},
        {ZIP_ER_EXISTS, QStringLiteral("el archivo ya existe")},
        {ZIP_ER_OPEN, QStringLiteral("no se pudo abrir el archivo")},
        {ZIP_ER_TMPOPEN, QStringLiteral("no se pudo crear el archivo temporal")},
        {ZIP_ER_ZLIB, QStringLiteral("los datos comprimidos están dañados")},
        {ZIP_ER_MEMORY, QStringLiteral("no hay memoria suficiente")},
        {ZIP_ER_COMPNOTSUPP, QStringLiteral("el método de compresión no está soportado")},
        {ZIP_ER_EOF, QStringLiteral("el archivo termina antes de tiempo")},
        {ZIP_ER_NOZIP, QStringLiteral("no es un archivo comprimido")},
        {ZIP_ER_INCONS, QStringLiteral("el archivo comprimido es inconsistente")},
        {ZIP_ER_REMOVE, QStringLiteral("no se pudo borrar el archivo")},
        {ZIP_ER_ENCRNOTSUPP, QStringLiteral("el método de cifrado no está soportado")},
        {ZIP_ER_RDONLY, QStringLiteral("el archivo es de solo lectura")},
        {ZIP_ER_NOPASSWD, QStringLiteral("la entrada está cifrada")},
        {ZIP_ER_WRONGPASSWD, QStringLiteral("la entrada está cifrada")},
    };
    const int codigo = zip_error_code_zip(e);
    // A code missing from the table still yields a sentence that carries the bare number.
    QString t = textos.value(codigo, QStringLiteral("el archivo comprimido rechazó la operación (código %1)").arg(codigo));
    // Only an error of the system kind with a nonzero number has an errno worth adding.
    if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0)
        t += QStringLiteral(": ") + files::textoSistema(zip_error_code_system(e));
    return t;
}

namespace {

// Deflate at the fastest level: the databases compress well at any level,
// and backups of large years must not keep the clerk waiting.
constexpr zip_uint32_t kNivel = 1;

// zip_open reports its failure as a bare int, so the code is wrapped in a zip_error_t to share
// textoError's wording; fini releases what init set up.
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

// Deleters for unique_ptr: zip_discard closes an archive without writing it, so an archive
// abandoned by a throw produces nothing, and zip_fclose ends an entry being read.
struct Cierra {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct CierraArchivo {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

} // namespace

// Any match refuses the name: an empty name counts as a path, ".." is refused anywhere in it (so
// "a..b" too), and ':' as the second byte catches drive forms such as "C:x".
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

namespace {

// The entry's bytes read by us, so that the caller hears how far the packing
// went (the library reports nothing inside a deflated entry) and can stop it.
// An exception must not cross the library's C frames: it is kept, the read
// fails, and it is thrown again once zip_close has returned.
struct FuenteConAvance {
    QFile archivo;
    qint64 tamano = 0;
    qint64 leidos = 0;
    QDateTime modificado;
    const std::function<void(double)>* avance = nullptr;
    std::exception_ptr error;
    zip_error_t falla;

    // Libzip's callback for a source of our own, with `yo` being this struct. The bitmap under
    // ZIP_SOURCE_SUPPORTS declares the commands handled here. Every failure stores its code in
    // `falla`, which ZIP_SOURCE_ERROR copies back to libzip.
    static zip_int64_t llamada(void* yo, void* datos, zip_uint64_t largo, zip_source_cmd_t orden)
    {
        auto* f = static_cast<FuenteConAvance*>(yo);
        switch (orden) {
        case ZIP_SOURCE_OPEN:
            // Reset on every open, so the fraction starts from zero each time libzip opens the
            // source.
            f->leidos = 0;
            if (!f->archivo.open(QIODevice::ReadOnly)) {
                zip_error_set(&f->falla, ZIP_ER_OPEN, 0);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ: {
            // Once the callback has thrown, later reads fail at once without calling it again.
            if (f->error) {
                zip_error_set(&f->falla, ZIP_ER_CANCELLED, 0);
                return -1;
            }
            const qint64 n = f->archivo.read(static_cast<char*>(datos), qint64(largo));
            if (n < 0) {
                zip_error_set(&f->falla, ZIP_ER_READ, 0);
                return -1;
            }
            f->leidos += n;
            // The fraction is the bytes read over the size taken at setup: 3 MiB of 12 MiB gives
            // 0.25. An empty source reports 1.0 instead of dividing by zero.
            try {
                (*f->avance)(f->tamano > 0 ? double(f->leidos) / double(f->tamano) : 1.0);
            } catch (...) {
                f->error = std::current_exception();
                zip_error_set(&f->falla, ZIP_ER_CANCELLED, 0);
                return -1;
            }
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            f->archivo.close();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(datos);
            zip_stat_init(st);
            // Size and time come from values stored before the source was made, so the entry keeps
            // the source file's modification time.
            st->size = zip_uint64_t(f->tamano);
            st->mtime = time_t(f->modificado.toSecsSinceEpoch());
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&f->falla, datos, largo);
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&f->falla, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};


// Does the packing; escribeZip only completes the text of its failures. Any throw here leaves the
// ReemplazoSeguro unconfirmed.
void empacaEn(const QString& archivo, const QString& origen, const QString& nombreEntrada,
              const std::function<void(double)>& avance)
{
    std::unique_ptr<files::ReemplazoSeguro> r;
    try {
        r = std::make_unique<files::ReemplazoSeguro>(archivo);
    } catch (const files::ErrorArchivo& e) {
        throw ErrorZip(e.mensaje());
    }
    files::ReemplazoSeguro& reemplazo = *r;
    // Outlives the archive handle, which may still call it when discarded.
    FuenteConAvance seguimiento;
    zip_error_init(&seguimiento.falla);
    int codigo = 0;
    // The reserved temporary file is empty; libzip writes its own temporary
    // beside it and renames when the archive is complete.
    zip_t* z = zip_open(QFile::encodeName(reemplazo.rutaTemporal()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z)
        throw ErrorZip(QStringLiteral("No se pudo crear el archivo %1: %2").arg(nativa(archivo), textoCodigo(codigo)));
    // From here on, any throw discards the half-made archive.
    std::unique_ptr<zip_t, Cierra> guarda(z);

    const QByteArray fuente = QFile::encodeName(origen);
    // The source must be a regular file; this is checked before a source is built, so the message
    // names the missing file.
    if (!QFileInfo(origen).isFile())
        throw ErrorZip(QStringLiteral("No existe el archivo %1").arg(nativa(origen)));
    zip_source_t* src = nullptr;
    // Only with a callback is the entry read through FuenteConAvance. Without one, libzip reads
    // the whole file itself by name (start 0, length -1).
    if (avance) {
        seguimiento.archivo.setFileName(origen);
        seguimiento.tamano = QFileInfo(origen).size();
        seguimiento.modificado = QFileInfo(origen).lastModified();
        seguimiento.avance = &avance;
        src = zip_source_function(z, &FuenteConAvance::llamada, &seguimiento);
    } else {
        src = zip_source_file(z, fuente.constData(), 0, -1);
    }
    if (!src)
        throw ErrorZip(QStringLiteral("No se pudo leer el archivo %1: %2").arg(nativa(origen), textoError(zip_get_error(z))));
    const QByteArray nombre = nombreEntrada.toUtf8();
    const zip_int64_t idx = zip_file_add(z, nombre.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        // A source that zip_file_add did not take stays ours to free.
        zip_source_free(src);
        throw ErrorZip(QStringLiteral("No se pudo agregar %1 al archivo %2: %3")
                           .arg(nombreEntrada, nativa(archivo), textoError(zip_get_error(z))));
    }
    // Unpacked elsewhere, the database is a file of the user's like any
    // other: without a mode of its own an unzip program makes it
    // world-writable.
    struct stat origenInfo {};
    // The stored mode is built by files::modoArchivoUsuario from the source's own mode, or from
    // 0600 when stat fails. Unix keeps the file type and permissions in the upper 16 bits of the
    // external attributes, hence the shift.
    const unsigned modoOrigen = ::stat(fuente.constData(), &origenInfo) == 0 ? unsigned(origenInfo.st_mode) : 0600u;
    const zip_uint32_t atributos = zip_uint32_t(S_IFREG | files::modoArchivoUsuario(modoOrigen)) << 16;
    if (zip_file_set_external_attributes(z, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, atributos) != 0)
        throw ErrorZip(QStringLiteral("No se pudo agregar %1 al archivo %2: %3")
                           .arg(nombreEntrada, nativa(archivo), textoError(zip_get_error(z))));
    if (zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_DEFLATE, kNivel) != 0)
        throw ErrorZip(QStringLiteral("No se pudo comprimir %1: %2").arg(nombreEntrada, textoError(zip_get_error(z))));
    // All the compression happens inside zip_close. On failure libzip keeps the archive open, so
    // guarda still discards it. An exception kept from the callback takes precedence over libzip's
    // cancel message.
    if (zip_close(z) != 0) {
        if (seguimiento.error)
            std::rethrow_exception(seguimiento.error);
        throw ErrorZip(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(nativa(archivo), textoError(zip_get_error(z))));
    }
    // A successful zip_close has already freed the archive, so the guard must not discard it
    // again.
    guarda.release();
    // Checked before confirming, so that a kept exception never lets the new archive replace the
    // old one.
    if (seguimiento.error)
        std::rethrow_exception(seguimiento.error);
    try {
        reemplazo.confirma();
    } catch (const files::ErrorArchivo& e) {
        throw ErrorZip(e.mensaje());
    }
}

} // namespace

// Each ErrorZip's text passes through files::conAnterior with the target archive. Anything else,
// such as what `avance` throws, goes on unchanged.
void escribeZip(const QString& archivo, const QString& origen, const QString& nombreEntrada,
                const std::function<void(double)>& avance)
{
    try {
        empacaEn(archivo, origen, nombreEntrada, avance);
    } catch (const ErrorZip& e) {
        throw ErrorZip(files::conAnterior(e.mensaje(), archivo));
    }
}

QString patronTemporalLibzip(const QString& patronArchivo)
{
    // A regular expression: the archive's pattern followed by a literal dot and six letters or
    // digits. A pattern P gives P + "\.[A-Za-z0-9]{6}".
    return patronArchivo + QStringLiteral("\\.[A-Za-z0-9]{6}");
}

QString patronTemporalesZip(const QString& patronArchivo)
{
    const QString propio = files::patronTemporal(patronArchivo);
    // An alternation of escribeZip's reserved temporary and libzip's temporary next to it, since
    // libzip writes its file beside the reserved path.
    return QStringLiteral("(%1|%2)").arg(propio, patronTemporalLibzip(propio));
}

std::int64_t LimitesZip::permitidos(std::int64_t empacados) const
{
    // Packed bytes times the ratio, raised to `piso` and capped at `techo`. The division test
    // keeps empacados * razon from overflowing, and a razon below 1 divides by 1. With the
    // defaults, 1 MiB packed allows 200 MiB and 100 KiB allows the 64 MiB floor. At 30 MiB packed,
    // which passes techo/200 (about 20.5 MiB), the 4 GiB ceiling applies. Zero or less allows the
    // floor.
    const std::int64_t porRazon = empacados <= 0 ? 0
                                  : empacados < techo / std::max<std::int64_t>(razon, 1) ? empacados * razon
                                                                                         : techo;
    return std::min(techo, std::max(piso, porRazon));
}

std::int64_t espacioLibreEn(const QString& carpeta)
{
    struct statvfs s;
    if (::statvfs(QFile::encodeName(carpeta).constData(), &s) != 0)
        return -1;
    // Blocks free to unprivileged users times the fragment size, the unit statvfs counts them in.
    return std::int64_t(s.f_bavail) * std::int64_t(s.f_frsize);
}

namespace {

// In the program's own (Spanish) number style, in the unit that suits the size.
QString tamanoLegible(std::int64_t bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// The first entry name the archive holds twice, read without the checks that
// refuse such an archive outright; empty when there is none.
QString entradaRepetida(const QString& archivo)
{
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &codigo);
    // Any failure to open gives an empty name, and the caller then falls back to the expected
    // entry's name.
    if (!z)
        return {};
    std::unique_ptr<zip_t, Cierra> guarda(z);
    QStringList vistos;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* nombre = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!nombre)
            continue;
        const QString t = QString::fromUtf8(nombre);
        if (vistos.contains(t, Qt::CaseInsensitive))
            return t;
        vistos << t;
    }
    return {};
}

} // namespace

void extraeZip(const QString& archivo, const QString& nombreEsperado, const QString& destino,
               const LimitesZip& limites, std::int64_t* escritos,
               const std::function<void(std::int64_t, std::int64_t)>& avance)
{
    // Zeroed before anything can fail, so a caller reading it after a refusal never sees a stale
    // count.
    if (escritos)
        *escritos = 0;
    const QString nombreArchivo = QFileInfo(archivo).fileName();
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!z) {
        // ZIP_ER_EXISTS from the consistency-checked open is read as a duplicate name; a second,
        // looser open finds which name it is.
        if (codigo == ZIP_ER_EXISTS) {
            const QString repetida = entradaRepetida(archivo);
            throw ErrorZip(QStringLiteral("el archivo %1 contiene dos veces la entrada \"%2\"")
                               .arg(nombreArchivo, repetida.isEmpty() ? nombreEsperado : repetida));
        }
        throw ErrorZip(QStringLiteral("el archivo %1 no es un archivo comprimido válido (%2)")
                           .arg(nombreArchivo, textoCodigo(codigo)));
    }
    std::unique_ptr<zip_t, Cierra> guarda(z);

    const zip_int64_t n = zip_get_num_entries(z, 0);
    zip_int64_t elegida = -1;
    zip_stat_t datos;
    zip_stat_init(&datos);
    // Every entry is checked, not just the one wanted: a single entry with a folder part or
    // encryption refuses the whole archive. The path test runs on the raw bytes as stored, while
    // the guessed decoding is used for messages and the name comparison.
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* crudo = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!crudo)
            throw ErrorZip(QStringLiteral("no se puede leer el contenido de %1").arg(nombreArchivo));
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
        // Names equal but for case count as the same entry, so two of them are refused instead of
        // one being picked.
        if (nombre.compare(nombreEsperado, Qt::CaseInsensitive) == 0) {
            if (elegida >= 0)
                throw ErrorZip(QStringLiteral("el archivo %1 contiene dos veces la entrada \"%2\"")
                                   .arg(nombreArchivo, nombre));
            elegida = i;
            datos = st;
        }
    }
    if (elegida < 0)
        throw ErrorZip(QStringLiteral("no contiene la entrada \"%1\"").arg(nombreEsperado));

    // The packed bytes can be no more than the archive holds, whatever the
    // directory says.
    std::int64_t empacados = QFileInfo(archivo).size();
    // The directory's packed size can only lower the archive's size, never raise it. This figure
    // drives both the limit and the message.
    if (datos.valid & ZIP_STAT_COMP_SIZE)
        empacados = std::min(empacados, std::int64_t(datos.comp_size));
    const std::int64_t limite = limites.permitidos(empacados);
    const auto excede = [&] {
        return ErrorZip(QStringLiteral("la entrada \"%1\" excede el tamaño permitido para un paquete de %2")
                            .arg(nombreEsperado, tamanoLegible(empacados)));
    };
    // A declared size past the limit is refused before a byte is written. The loop below checks
    // again, since the header may understate the size.
    if ((datos.valid & ZIP_STAT_SIZE) && datos.size > zip_uint64_t(limite))
        throw excede();
    const QString carpeta = files::carpetaDe(files::absoluta(destino));
    if (datos.valid & ZIP_STAT_SIZE) {
        // A given espacioLibre takes precedence over statvfs. A result of -1 means the space is
        // unknown and skips the test.
        const std::int64_t libre = limites.espacioLibre ? limites.espacioLibre(carpeta) : espacioLibreEn(carpeta);
        if (libre >= 0 && std::int64_t(datos.size) > libre)
            throw ErrorZip(QStringLiteral("no hay espacio en el disco para la entrada \"%1\": necesita %2 y la "
                                          "carpeta %3 tiene %4 libres")
                               .arg(nombreEsperado, tamanoLegible(std::int64_t(datos.size)), nativa(carpeta), tamanoLegible(libre)));
    }

    // `entrada` is declared after `guarda`, so on the way out the entry is closed before the
    // archive is discarded.
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(elegida), 0);
    if (!f)
        throw ErrorZip(QStringLiteral("no se puede leer la entrada \"%1\": %2")
                           .arg(nombreEsperado, textoError(zip_get_error(z))));
    std::unique_ptr<zip_file_t, CierraArchivo> entrada(f);

    std::unique_ptr<files::ReemplazoSeguro> reemplazo;
    try {
        reemplazo = std::make_unique<files::ReemplazoSeguro>(destino);
    } catch (const files::ErrorArchivo& e) {
        throw ErrorZip(e.mensaje());
    }
    // The entry goes to the reservation's temporary path; if a throw leaves the reservation
    // unconfirmed, `destino` is left untouched.
    QFile salida(reemplazo->rutaTemporal());
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErrorZip(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(nativa(destino), files::textoFallaArchivo(salida)));

    // The header's sizes are the archive's word: only the bytes actually
    // unpacked count against the limit, checked before they are written.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    std::int64_t total = 0;
    for (;;) {
        const zip_int64_t leidos = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()));
        // A negative count, a failed CRC included, is reported as a damaged entry.
        if (leidos < 0)
            throw ErrorZip(QStringLiteral("la entrada \"%1\" está dañada (%2)")
                               .arg(nombreEsperado, textoError(zip_file_get_error(f))));
        if (leidos == 0)
            break;
        // Counted before writing, so a block that would pass the limit is never written. With a 64
        // MiB limit and 63.5 MiB already written, the next 1 MiB block throws.
        if (total + leidos > limite)
            throw excede();
        if (salida.write(buffer.constData(), leidos) != leidos)
            throw ErrorZip(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(nativa(destino), files::textoFallaArchivo(salida)));
        total += leidos;
        if (escritos)
            *escritos = total;
        if (avance)
            avance(total, (datos.valid & ZIP_STAT_SIZE) ? std::int64_t(datos.size) : 0);
    }
    // Closing flushes what QFile buffered, so a write that fails only at that point is still
    // caught before confirming.
    salida.close();
    if (salida.error() != QFileDevice::NoError)
        throw ErrorZip(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(nativa(destino), files::textoFallaArchivo(salida)));
    try {
        reemplazo->confirma();
    } catch (const files::ErrorArchivo& e) {
        throw ErrorZip(e.mensaje());
    }
}

} // namespace vel::exchange
