/*
 * Turns the spreadsheet library's failures into Spanish causes for FallaLibro, and wraps the
 * library's calls that can fail for the system's sake so that each refusal throws ErrorArchivo
 * with its cause. Each wrapper sets errno to 0 before its call and reads it right after, so the
 * reason kept is the one that call left, and causaSistema adds it only when nonzero. A test hook,
 * set by ponGanchoHoja, runs inside agregaHoja just before a sheet is added.
 */
#include "files/falla_libro.h"

#include "files/reemplazo.h"

#include <QFileInfo>

#include <cerrno>

namespace vel::files {

namespace {

// A function-local static, made on first use, so ponGanchoHoja and agregaHoja share one hook.
std::function<void()>& ganchoHoja()
{
    static std::function<void()> g;
    return g;
}

} // namespace

FallaLibro::FallaLibro(const QString& dicho, const QString& destino) : dicho_(dicho), destino_(destino) {}

QString FallaLibro::texto(const QString& causa) const
{
    // conAnterior appends the clause about the earlier file only when destino is non-empty, exists
    // and is no folder.
    return conAnterior(QStringLiteral("No se pudo escribir %1: %2").arg(dicho_, causa), destino_);
}

QString causaSistema(const QString& que, int numero)
{
    // Example: ("no se pudo crear el libro", ENOSPC) gives "no se pudo crear el libro (no hay
    // espacio en el disco)"; with 0 the text stays as given.
    return numero == 0 ? que : QStringLiteral("%1 (%2)").arg(que, textoSistema(numero));
}

QString textoLibro(lxw_error e, int numero)
{
    // The library's guess at the cause stands only where the system gave none.
    const auto delSistema = [numero](const QString& que, const QString& supuesto) {
        // With numero 0 the guess is appended, e.g. "no se pudo crear el archivo; puede faltar
        // permiso en la carpeta"; otherwise the system's reason replaces it.
        return numero != 0 ? causaSistema(que, numero) : que + supuesto;
    };
    switch (e) {
    case LXW_NO_ERROR:
        return {};
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("no hay memoria suficiente");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return delSistema(QStringLiteral("no se pudo crear el archivo"),
                          QStringLiteral("; puede faltar permiso en la carpeta"));
    case LXW_ERROR_CREATING_TMPFILE:
        return delSistema(QStringLiteral("no se pudo crear un archivo temporal"), {});
    case LXW_ERROR_ZIP_FILE_OPERATION:
        return delSistema(QStringLiteral("falló su empaque"), QStringLiteral("; puede faltar espacio en el disco"));
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("no se pudo leer un archivo temporal");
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
        // Any code not listed above still reaches the clerk, with its number.
        return QStringLiteral("la hoja de cálculo rechazó la operación (código %1)").arg(int(e));
    }
}

void ponGanchoHoja(std::function<void()> g)
{
    ganchoHoja() = std::move(g);
}

lxw_workbook* nuevoLibro(const QString& ruta, lxw_workbook_options* opciones)
{
    const QByteArray r = ruta.toUtf8();
    const QString que = QStringLiteral("no se pudo crear el libro");
    // Reset first: a failure that sets no errno then reads as 0 and gives `que` alone, not a stale
    // reason from an earlier call.
    errno = 0;
    lxw_workbook* libro = workbook_new_opt(r.constData(), opciones);
    // Read at once, before building the exception, which could change errno.
    const int numero = errno;
    if (!libro)
        throw ErrorArchivo(causaSistema(que, numero));
    return libro;
}

lxw_format* agregaFormato(lxw_workbook* libro)
{
    const QString que = QStringLiteral("no se pudo preparar un formato de celda");
    errno = 0;
    lxw_format* f = workbook_add_format(libro);
    const int numero = errno;
    if (!f)
        throw ErrorArchivo(causaSistema(que, numero));
    return f;
}

void escribeLibro(lxw_workbook* libro, const QString& ruta)
{
    errno = 0;
    const lxw_error e = workbook_close(libro);
    const int numero = errno;
    if (e != LXW_NO_ERROR)
        throw ErrorArchivo(textoLibro(e, numero));
    // A close that reports success is still checked: libroCompleto opens the package and requires
    // every .xml and .rels part to end by closing its root element.
    if (!libroCompleto(ruta))
        throw ErrorArchivo(QStringLiteral("una parte quedó incompleta; puede faltar espacio en el disco"));
}

lxw_worksheet* agregaHoja(lxw_workbook* libro, const QString& nombre)
{
    const QByteArray n = nombre.toUtf8();
    const QString que = QStringLiteral("no se pudo agregar la hoja %1").arg(nombre);
    // A name the library refuses is no failure of the system's.
    const lxw_error nombreValido = workbook_validate_sheet_name(libro, n.constData());
    if (nombreValido != LXW_NO_ERROR)
        throw ErrorArchivo(QStringLiteral("%1 (%2)").arg(que, textoLibro(nombreValido)));
    // Runs only for a valid name, just before the sheet's work file is made.
    if (ganchoHoja())
        ganchoHoja()();
    errno = 0;
    lxw_worksheet* h = workbook_add_worksheet(libro, n.constData());
    const int numero = errno;
    if (!h)
        throw ErrorArchivo(causaSistema(que, numero));
    return h;
}

} // namespace vel::files
