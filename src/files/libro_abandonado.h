#pragma once

#include "files/reemplazo.h"

#include <cstdio>
#include <unistd.h>
#include <xlsxwriter.h>

namespace vel::files {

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

} // namespace vel::files
