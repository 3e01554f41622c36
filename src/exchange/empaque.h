#pragma once

#include <functional>

namespace vel::exchange {

// Runs `trabajo` (a library's packing of a file, which cannot be stopped from
// inside) in a child process and `mientras` here every few tens of
// milliseconds until it is over, so that the screen stays painted and
// "Cancelar" answers at once: whatever `mientras` throws ends the child on
// the spot and is thrown on, the half-written file left for the caller to
// throw away. Nothing of the packing outlives the call, not even when the
// program itself is killed meanwhile (the child goes with it).
//
// `trabajo` runs in a copy of the program that has only this thread: it must
// touch neither the database nor any window, only its own files and memory.
// What it throws comes back as ErrorXlsx with its text. Where no child
// process can be started it runs on a worker thread instead, and a cancel
// then waits for its end.
void empacaAparte(const std::function<void()>& trabajo, const std::function<void()>& mientras);

// Tests: run where the packing runs, right before it (to hold it until the
// test lets it go). Pass {} to remove it.
void ponGanchoEmpaque(std::function<void()> gancho);

} // namespace vel::exchange
