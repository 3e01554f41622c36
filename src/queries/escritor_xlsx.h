#pragma once

#include "queries/campos.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace vel::queries {

// A workbook of one sheet written row by row in constant memory: a header
// row, then typed cells. Text stays text (codes keep their leading zeros),
// numbers are numbers, dates (ISO text) become date cells shown dd/mm/yyyy,
// nulls are empty cells. Each column is as wide as its longest value or its
// name (the program's one rule for sheets, files/ancho_hoja.h). Errors throw
// files::ErrorArchivo with files::FallaLibro's text: the file, the cause and
// whether the earlier one stayed.
class EscritorXlsx {
public:
    // The most data rows a sheet holds under its header row.
    static constexpr qint64 kMaxFilas = 1048575;

    // `nombre`: the file the clerk chose, which the messages name (the
    // workbook may be written under a temporary name and replace it at the
    // end); `ruta` when empty.
    EscritorXlsx(const QString& ruta, const QString& hoja, const QString& nombre = {});
    ~EscritorXlsx();
    EscritorXlsx(const EscritorXlsx&) = delete;
    EscritorXlsx& operator=(const EscritorXlsx&) = delete;

    void encabezados(const QStringList& nombres);
    void fila(const QVariantList& valores, const QVector<Clase>& clases);
    // Writes the file; nothing is complete before this returns. The packing
    // runs apart (files::empacaAparte) and `mientras` here every few tens of
    // milliseconds meanwhile; what it throws stops the packing at once and is
    // thrown on, the half-written file left for the caller to throw away.
    void cierra(const std::function<void()>& mientras = {});

private:
    [[noreturn]] void falla(const QString& causa) const;

    QString ruta_;
    QString nombre_;
    QString destino_;   // the file the workbook will replace, when named
    lxw_workbook* libro_ = nullptr;
    lxw_worksheet* hoja_ = nullptr;
    lxw_format* fecha_ = nullptr;
    lxw_format* negrita_ = nullptr;
    quint32 fila_ = 0;
    QStringList nombres_;
    QVector<int> largos_; // the longest value of each column, in characters
};

} // namespace vel::queries
