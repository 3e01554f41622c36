#pragma once

#include <QString>
#include <QStringList>

#include <sys/resource.h>

namespace vel::test {

// From now on the process can open one more file and then no other: every
// free descriptor number below the highest in use is taken (by /dev/null)
// and the limit is set right above the next one. For a process that ends
// soon after, as a packing's own does (set from files::ponGanchoEmpaque): a
// packing started then opens its new file and fails making its first
// temporary one, with each sheet's work file still open.
void dejaUnArchivoMas();

// From empieza() on, the process can open no new descriptor: the limit is set
// at the lowest free number, every one below it being taken. The limit comes
// back at termina() or at the end.
class SinDescriptoresNuevos {
public:
    SinDescriptoresNuevos();
    ~SinDescriptoresNuevos();
    SinDescriptoresNuevos(const SinDescriptoresNuevos&) = delete;
    SinDescriptoresNuevos& operator=(const SinDescriptoresNuevos&) = delete;
    void empieza();
    void termina();

private:
    rlimit antes_{};
    bool puesto_ = false;
};

// While it lives, the packing's own process cannot start: with
// sinDescriptores no descriptor is left for its pipe from the packing's start
// on, otherwise the system refuses the new process. termina() gives both
// back before the end.
class SinProcesoDeEmpaque {
public:
    explicit SinProcesoDeEmpaque(bool sinDescriptores);
    ~SinProcesoDeEmpaque();
    SinProcesoDeEmpaque(const SinProcesoDeEmpaque&) = delete;
    SinProcesoDeEmpaque& operator=(const SinProcesoDeEmpaque&) = delete;
    void termina();

private:
    SinDescriptoresNuevos sinNuevos_;
};

// The two ways as a test's table: columns sinDescriptores and razon (the
// system's reason in Spanish).
void filasSinProcesoDeEmpaque();

// While it lives, the process can open no new descriptor from the moment the
// `hoja`-th sheet of a workbook (1 for the first) is about to be added, and
// make its work file, on. termina() gives them back before the end.
class SinDescriptoresParaHoja {
public:
    explicit SinDescriptoresParaHoja(int hoja = 1);
    ~SinDescriptoresParaHoja();
    SinDescriptoresParaHoja(const SinDescriptoresParaHoja&) = delete;
    SinDescriptoresParaHoja& operator=(const SinDescriptoresParaHoja&) = delete;
    void termina();

private:
    SinDescriptoresNuevos sinNuevos_;
    int vistas_ = 0;
};

// Creates a new file in `carpeta` for each free descriptor number up to a
// few past the highest in use, writes 4,096 bytes to each through its own
// descriptor, flushes every stream of the process and reads them back. A
// stream left behind by someone else on a number one of them took would add
// its buffered bytes. Returns the files that do not hold exactly their bytes
// ("nuevo0.bin (descriptor 8): 7539 bytes"); the files are removed.
QStringList escribeYVaciaTodo(const QString& carpeta);

// The descriptors the process holds and what each reaches
// ("7 -> /tmp/x (deleted)"), but for the one that lists them.
QStringList descriptores();

// No child process of this one is left, running or waiting to be reaped (a
// stopped packing is reaped on a worker thread: wait for it with QTRY_).
bool sinProcesosHijos();

// What a failed write must leave as it found it, taken when made: the entries
// of each folder in `carpetas` with their inodes, the locks on the year database `base`, this
// process's descriptors (none of a removed file left open) and no child
// process.
class SinRastro {
public:
    SinRastro(const QString& base, const QStringList& carpetas);
    // What differs now, once the descriptors have had time to be let go;
    // empty when nothing does.
    QString cambios() const;

private:
    QString base_;
    QStringList carpetas_;
    QList<QStringList> archivos_;
    QStringList candados_;
    QStringList abiertos_;
    int borrados_;
};

// Holds a packing (files::ponGanchoEmpaque) until the test lets it go, across
// the process the packing runs in: espera() blocks until suelta() or
// kMaximoMs, whichever comes first.
class Retencion {
public:
    static constexpr int kMaximoMs = 90000;
    Retencion();
    ~Retencion();
    Retencion(const Retencion&) = delete;
    Retencion& operator=(const Retencion&) = delete;
    void espera() const;
    void suelta();

private:
    int tubo_[2] = {-1, -1};
};

} // namespace vel::test
