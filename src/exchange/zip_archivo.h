#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace vel::exchange {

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

// Writes `archivo` holding one entry `nombreEntrada` with the bytes of
// `origen`. The archive is made beside `archivo` under a temporary name and
// renamed over it only when complete: an old archive stays until then, and a
// failure leaves it as it was. Throws ErrorZip.
void escribeZip(const QString& archivo, const QString& origen, const QString& nombreEntrada);

// Takes one entry out of `archivo`: the entry named `nombreEsperado` (letter
// case ignored) is unpacked beside `destino` under a temporary name and renamed
// to `destino` when complete. Refused with ErrorZip, leaving nothing behind:
// an archive that cannot be read, any entry name with a folder part, an
// encrypted entry, more than `limite` unpacked bytes (counted as they are
// written), a failed CRC, no entry of that name or more than one.
void extraeZip(const QString& archivo, const QString& nombreEsperado, const QString& destino,
               std::int64_t limite = kLimiteDescompresion);

// Whether an entry name has a folder part: '/', '\\', "..", a drive letter,
// or a leading separator.
bool nombreConRuta(const QByteArray& nombre);

} // namespace vel::exchange
