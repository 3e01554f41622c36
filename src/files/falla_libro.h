#pragma once

#include <QString>
#include <functional>
#include <xlsxwriter.h>

namespace vel::files {

// The spreadsheet library's failure in Spanish; its own English text stays
// only as a detail of the ones it has no words for here.
inline QString textoLibro(lxw_error e)
{
    switch (e) {
    case LXW_NO_ERROR:
        return {};
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("no hay memoria suficiente");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("no se pudo crear el archivo; puede faltar permiso en la carpeta");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("no se pudo crear un archivo temporal");
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("no se pudo leer un archivo temporal");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("falló su empaque; puede faltar espacio en el disco");
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("el nombre de la hoja no es válido");
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("un texto excede el largo que admite una hoja de cálculo");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("los datos exceden los renglones o columnas que admite una hoja de cálculo");
    default:
        return QStringLiteral("la hoja de cálculo rechazó la operación (código %1)").arg(int(e));
    }
}

// Adds a sheet named `nombre` to `libro`; null when the library refuses it.
// In constant memory the sheet makes its work file here.
lxw_worksheet* agregaHoja(lxw_workbook* libro, const QString& nombre);

// Tests: run right before each sheet is added, as its work file is about to
// be made. Pass {} to remove it.
void ponGanchoHoja(std::function<void()> gancho);

} // namespace vel::files
