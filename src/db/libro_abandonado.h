#pragma once

#include <cstdio>
#include <xlsxwriter.h>

namespace vel::db {

// Lets go of a workbook that will not be written (a cancel or a failure on the
// way), without packing it. The library's own free leaves each sheet's
// constant-memory work file open, and with it the disk space the rows took,
// until the program ends.
inline void abandonaLibro(lxw_workbook* libro)
{
    if (!libro)
        return;
    lxw_worksheet* hoja = nullptr;
    LXW_FOREACH_WORKSHEET(hoja, libro)
    {
        if (hoja->optimize_tmpfile) {
            std::fclose(hoja->optimize_tmpfile);
            hoja->optimize_tmpfile = nullptr;
        }
    }
    lxw_workbook_free(libro);
}

} // namespace vel::db
