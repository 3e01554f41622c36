#pragma once

#include <QString>
#include <functional>
#include <xlsxwriter.h>

namespace vel::files {

// What the clerk reads when a workbook cannot be written, whatever failed:
// the file as the clerk knows it, the cause and, while there is an earlier
// file in its place, that it stayed as it was (nothing is written over it
// before the new workbook is whole).
class FallaLibro {
public:
    // `dicho`: the file as the messages name it; `destino`: the file the
    // workbook replaces once complete, empty when it replaces none.
    FallaLibro(const QString& dicho, const QString& destino);
    // "No se pudo escribir <dicho>: <causa>", then
    // "; el archivo anterior quedó como estaba" when destino exists.
    QString texto(const QString& causa) const;

private:
    QString dicho_;
    QString destino_;
};

// A cause with the system's reason in Spanish: "<que> (<reason>)", or `que`
// alone for 0. `numero` is errno as the failing call returned.
QString causaSistema(const QString& que, int numero);

// The spreadsheet library's failure in Spanish. `numero`, errno as the
// library returned, gives the system's reason for the failures it stands for
// (a file or work file that could not be made, a write of the package);
// other failures leave it out.
QString textoLibro(lxw_error e, int numero = 0);

// The library's calls that can fail for the system's sake. A refusal throws
// ErrorArchivo with its cause, for the workbook's FallaLibro: what could not
// be made and, where it is the system's doing, its reason, taken as the call
// returns. In constant memory a sheet makes its work file as it is added.
lxw_workbook* nuevoLibro(const QString& ruta, lxw_workbook_options* opciones);
lxw_worksheet* agregaHoja(lxw_workbook* libro, const QString& nombre);
lxw_format* agregaFormato(lxw_workbook* libro);
// Writes the workbook to `ruta` (workbook_close, which frees it) and checks
// that the file is whole (libroCompleto).
void escribeLibro(lxw_workbook* libro, const QString& ruta);

// Tests: run right before each sheet is added, as its work file is about to
// be made. Pass {} to remove it.
void ponGanchoHoja(std::function<void()> gancho);

} // namespace vel::files
