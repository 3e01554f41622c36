#pragma once

#include <functional>

namespace vel::files {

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
// What it throws comes back as ErrorArchivo with its text. Where no child
// process can be started it runs on a worker thread instead, and a cancel
// then waits for its end.
void empacaAparte(const std::function<void()>& trabajo, const std::function<void()>& mientras);

// Tests: run where the packing runs, right before it (to hold it until the
// test lets it go). Pass {} to remove it.
void ponGanchoEmpaque(std::function<void()> gancho);

} // namespace vel::files
