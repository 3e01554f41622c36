#pragma once

namespace vel::shell {

class MdiPrincipal;

// Registers, on the main window's menu entries, what each subsystem opens.
// Only the subsystems built into the program are wired; the other entries
// stay disabled.
void enlazaSubsistemas(MdiPrincipal& mdi);

} // namespace vel::shell
