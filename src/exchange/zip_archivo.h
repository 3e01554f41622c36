#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

typedef struct zip_error zip_error_t;

namespace vel::exchange {

// The zip library's reason in the clerk's words, with the system's when it has one.
QString textoError(zip_error_t* e);

// An archive that cannot be written, or one the program refuses to read.
// mensaje() says why, naming the archive or the entry.
class ErrorZip : public std::runtime_error {
public:
    explicit ErrorZip(const QString& mensaje);
    QString mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// Unpacked bytes allowed by default: far above any year database, far below
// what a crafted archive could expand to.
inline constexpr std::int64_t kLimiteDescompresion = std::int64_t(4) * 1024 * 1024 * 1024;

// How far an entry may unpack. A database deflates to no less than about a
// tenth of its size, so an entry that grows past `razon` times its packed
// bytes (and past `piso`, which covers small packages of empty pages) is no
// database; `techo` bounds every entry.
struct LimitesZip {
    std::int64_t techo = kLimiteDescompresion;
    std::int64_t razon = 200;
    std::int64_t piso = std::int64_t(64) * 1024 * 1024;
    // Free bytes in a folder; the file system's own figure when empty.
    std::function<std::int64_t(const QString& carpeta)> espacioLibre;

    // Bytes an entry of `empacados` packed bytes may unpack to.
    std::int64_t permitidos(std::int64_t empacados) const;
};

// Free bytes for an unprivileged user in `carpeta`; -1 when unknown.
std::int64_t espacioLibreEn(const QString& carpeta);

// Writes `archivo` holding one entry `nombreEntrada` with the bytes of
// `origen`. The archive is made beside `archivo` under a temporary name and
// renamed over it only when complete: an old archive stays until then, and a
// failure leaves it as it was. Throws ErrorZip. `avance` gets the part done
// (0 to 1) as the entry is packed; whatever it throws stops the work, leaves
// nothing behind and is thrown on.
void escribeZip(const QString& archivo, const QString& origen, const QString& nombreEntrada,
                const std::function<void(double hecho)>& avance = {});

// The zip library's temporary beside an archive it writes or rewrites
// (<archive>.XXXXXX), for an archive whose name matches `patronArchivo`.
QString patronTemporalLibzip(const QString& patronArchivo);
// The temporaries escribeZip leaves when killed, for an archive whose name
// matches `patronArchivo`: its own (files::patronTemporal) and, beside that one,
// the zip library's.
QString patronTemporalesZip(const QString& patronArchivo);

// Takes one entry out of `archivo`: the entry named `nombreEsperado` (letter
// case ignored) is unpacked beside `destino` under a temporary name and renamed
// to `destino` when complete. Refused with ErrorZip, leaving nothing behind:
// an archive that cannot be read, any entry name with a folder part, an
// encrypted entry, a declared size beyond the limits or the free disk (before
// a byte is written), more unpacked bytes than the limits allow (counted as
// they are written, whatever the header says), a failed CRC, no entry of that
// name or more than one. `escritos`, when given, gets the bytes written;
// `avance` gets them with the declared size after each block and may throw
// to stop (nothing is left then either).
void extraeZip(const QString& archivo, const QString& nombreEsperado, const QString& destino,
               const LimitesZip& limites = {}, std::int64_t* escritos = nullptr,
               const std::function<void(std::int64_t hechos, std::int64_t total)>& avance = {});

// Whether an entry name has a folder part: '/', '\\', "..", a drive letter,
// or a leading separator.
bool nombreConRuta(const QByteArray& nombre);

} // namespace vel::exchange
