#pragma once

#include "files/reemplazo.h"

#include <QString>
#include <functional>

namespace vel::files {

// The packing's own process could not be started (no descriptor left for its
// pipe, no new process allowed): nothing was packed and nothing of it is left
// running. The text is the cause ("no se pudo iniciar su empaque (...)"),
// for the workbook's message (FallaLibro).
class EmpaqueNoIniciado : public ErrorArchivo {
public:
    explicit EmpaqueNoIniciado(int numero);   // the errno of the refusal
};

// Runs `trabajo` (a library's packing of a file, which cannot be stopped from
// inside) in a child process and `mientras` here every few tens of
// milliseconds until it is over, so that the screen stays painted and
// "Cancelar" answers at once: whatever `mientras` throws stops the child on
// the spot and is thrown on, the half-written file left for the caller to
// throw away. When the call returns the child runs no more and can make no
// file (the system's release of its memory and work files may still go on
// behind, waited for on a worker thread); a program killed meanwhile takes
// the child with it. Whatever a failed packing left open ends with the child,
// so none of it can outlive the call in this process.
//
// `trabajo` runs in a copy of the program that has only this thread: it must
// touch neither the database nor any window, only its own files and memory.
// What it throws comes back as ErrorArchivo with its text, as do the call's
// own failures: each text a cause, for the caller to put after the file's
// name. Where no child process can be started it never runs in this process,
// where a failure would leave the library's work files open until the
// program ends: the call throws EmpaqueNoIniciado at once, and the caller
// lets go of its workbook unwritten.
void empacaAparte(const std::function<void()>& trabajo, const std::function<void()>& mientras);

// Tests: run where the packing runs, right before it (to hold it until the
// test lets it go). Pass {} to remove it.
void ponGanchoEmpaque(std::function<void()> gancho);

// Tests: run here right before the packing's process is started; an errno
// value it returns makes the start fail with it, as a refused fork would.
// Pass {} to remove it.
void ponGanchoArranque(std::function<int()> gancho);

} // namespace vel::files
