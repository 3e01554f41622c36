#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

class QFile;
class QFileDevice;

namespace vel::files {

// A file the program writes in place of another (backup, package, export,
// compacted database) is written under a temporary name in the destination's
// own folder and renamed over the old file only when complete, so a failure
// at any point leaves the old file as it was and no partial file behind.
//
//   ReemplazoSeguro r(destino);           // may throw ErrorArchivo
//   escribe(r.rutaTemporal());            // anything that makes the file
//   r.confirma();                         // synced, then renamed over destino
//
// Without confirma() the destructor removes the temporary file; the
// -journal, -wal and -shm an engine may have left beside it go in any case.
class ErrorArchivo : public std::runtime_error {
public:
    explicit ErrorArchivo(const QString& mensaje);
    QString mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

class ReemplazoSeguro {
public:
    // Reserves a temporary name beside destino; the folder must exist and be
    // writable, otherwise ErrorArchivo names it (and that the earlier file
    // stayed, while there is one).
    explicit ReemplazoSeguro(const QString& destino);
    ~ReemplazoSeguro();
    ReemplazoSeguro(const ReemplazoSeguro&) = delete;
    ReemplazoSeguro& operator=(const ReemplazoSeguro&) = delete;

    // The destination as given, made absolute without cleaning: the name the
    // rename reaches, for the messages.
    QString destino() const { return destino_; }
    // An empty file reserved for the writer, in the same folder as destino.
    QString rutaTemporal() const { return temporal_; }
    // Flushes the temporary file to disk and renames it over destino
    // (atomically on one file system), in the folder it was reserved in: a
    // writer that made its file only late may have reached another folder
    // through a link re-pointed meanwhile, and then nothing is renamed.
    // Throws ErrorArchivo naming destino.
    void confirma();

private:
    QString destino_;
    QString temporal_;
    // The folder the temporary was reserved in, held so that the rename and
    // the cleaning happen there whatever its name reaches later.
    int carpeta_ = -1;
    QByteArray nombreTemporal_;
    QByteArray nombreDestino_;
    bool hecho_ = false;
};

// Writes `destino` whole or not at all, through a ReemplazoSeguro: `escribe`
// fills its temporary, open for writing. When it returns false or the file
// refuses its bytes, ErrorArchivo says `falla(the file, the system's reason
// in Spanish)` and, while there is one, that the earlier file stayed;
// ReemplazoSeguro's own failures, and whatever `escribe` throws, go on as
// they are, the temporary gone.
void escribeEnLugarDe(const QString& destino, const std::function<bool(QFile&)>& escribe,
                      const std::function<QString(const QFileDevice&, const QString& razon)>& falla);

// Refuses at once, before any long work starts, a destination that could
// not be replaced at its end: a missing folder, a folder that takes no new
// file (reserving a temporary there and removing it, as ReemplazoSeguro
// would) or a destination that is a folder. Throws ErrorArchivo.
void revisaDestino(const QString& destino);

// A failure's text for an output written in place of `destino`: while there
// is a file there, the clerk reads that it stayed as it was, which it did
// (once, however many layers pass the text on).
QString conAnterior(const QString& texto, const QString& destino);

// The permissions a file the program hands to the user carries when it has
// none to keep: read and write for its owner, what the user's umask lets
// others have of `modoOrigen` (the file it is made from), never execution.
unsigned modoArchivoUsuario(unsigned modoOrigen = 0666);

// The temporary file beside `ruta` that the program writes before renaming
// or throwing it away: <ruta>.XXXXXX.tmp, the X six letters or digits.
QString plantillaTemporal(const QString& ruta);
// The names plantillaTemporal gives, as a regular expression, for a file
// whose name matches `patronNombre` (the leftovers of a killed run).
QString patronTemporal(const QString& patronNombre);

// Removes a file whose space may take a while to give back (a large work
// file on a cancel): the name goes at once, so nothing is left under it, and
// the last descriptor is closed on a worker thread, which returns the blocks
// to the disk while the window answers. False when the file could not be
// removed (a missing file included).
bool borraArchivo(const QString& ruta);
// Closes a descriptor on a worker thread (for the last one of a removed
// file). The thread does nothing else, so the program may end meanwhile.
void cierraEnSegundoPlano(int fd);

// The system's reason for an errno value in Spanish. A value without its own
// words says so in Spanish and keeps the system's text as a detail.
QString textoSistema(int numero);

// The reason for a file's last failure in Spanish: Qt keeps only the system's
// text, so the errno it came from is found by that text; a text that names no
// errno is kept as a detail of a Spanish sentence.
QString textoFallaArchivo(const QFileDevice& archivo);

// Creates an empty file <base>.XXXXXX.tmp (six letters or digits) readable and
// writable by its owner only, and returns its path. Throws ErrorArchivo naming
// the folder and the system's reason.
QString reservaTemporal(const QString& base);

// Flushes a written file (and its folder entry) to disk. Throws ErrorArchivo.
void sincronizaArchivo(const QString& ruta);

// Whether a written workbook (.xlsx) is whole: it opens as a zip and each of
// its XML parts closes the element it opens. The spreadsheet library takes no
// notice of failed writes to its own temporary files (a full disk), and would
// pack a part cut short into an otherwise valid file.
bool libroCompleto(const QString& ruta);

// True when a and b reach the same existing file (through links, relative
// paths and hard links: one device and inode); false when either does not exist.
bool mismoArchivo(const QString& a, const QString& b);

} // namespace vel::files
