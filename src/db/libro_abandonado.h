#pragma once

#include "db/reemplazo.h"

#include <QFileInfo>
#include <cstdio>
#include <vector>
#include <unistd.h>
#include <xlsxwriter.h>

namespace vel::db {

// Lets go of a workbook that will not be written (a cancel or a failure on the
// way), without packing it. The library's own free leaves each sheet's
// constant-memory work file open, and with it the disk space the rows took,
// until the program ends. enSegundoPlano: that space (gigabytes for a large
// year) goes back on a worker thread, not while the clerk waits.
inline void abandonaLibro(lxw_workbook* libro, bool enSegundoPlano = false)
{
    if (!libro)
        return;
    lxw_worksheet* hoja = nullptr;
    LXW_FOREACH_WORKSHEET(hoja, libro)
    {
        if (hoja->optimize_tmpfile) {
            const int fd = enSegundoPlano ? ::dup(fileno(hoja->optimize_tmpfile)) : -1;
            std::fclose(hoja->optimize_tmpfile);
            hoja->optimize_tmpfile = nullptr;
            if (fd >= 0)
                cierraEnSegundoPlano(fd);
        }
    }
    lxw_workbook_free(libro);
}

// Packs a workbook whose file is `ruta` and lets go of it. On a failure (a
// full disk) the library returns without closing what the packing held open,
// the new file itself and a part's work file in `carpetaTrabajo` (its own,
// the system's temporary folder, when empty): their space would stay taken,
// the disk full, until the program ends. Those are closed here.
inline lxw_error cierraLibro(lxw_workbook* libro, const QString& ruta, const QString& carpetaTrabajo = {})
{
    std::vector<int> antes = descriptoresAbiertos();
    // Each sheet's work file, open since its rows were written, is left open
    // too when the packing fails before it reaches that sheet.
    lxw_worksheet* hoja = nullptr;
    LXW_FOREACH_WORKSHEET(hoja, libro)
    {
        if (hoja->optimize_tmpfile)
            std::erase(antes, fileno(hoja->optimize_tmpfile));
    }
    const lxw_error e = workbook_close(libro);
    if (e != LXW_NO_ERROR)
        cierraDescriptoresNuevos(antes, {QFileInfo(ruta).absolutePath(),
                                         carpetaTrabajo.isEmpty() ? QStringLiteral(P_tmpdir) : carpetaTrabajo});
    return e;
}

} // namespace vel::db
