#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <stdexcept>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace vel::db {
class Database;
}

namespace vel::exchange {

// What a cell of a data column holds: numbers as numbers, ISO dates as date
// cells shown dd/mm/yyyy, everything else (codes included) as text, so that
// leading zeros survive.
enum class TipoCelda { Texto, Numero, Fecha };

// The cell kind that suits a column's declared type (INTEGER, DOUBLE, BYTE,
// DATE, char(11), ...). An empty declaration gives Texto.
TipoCelda tipoPorDeclaracion(const QString& declaracion);

// What a written column turned out to hold, as a pivot cache describes it.
struct ResumenColumna {
    bool blancos = false;    // empty cells
    bool textos = false;
    bool numeros = false;
    bool enteros = true;     // every number whole
    bool fechas = false;
    double minimo = 0, maximo = 0;
    QDate fechaMinima, fechaMaxima;
};

class ErrorXlsx : public std::runtime_error {
public:
    explicit ErrorXlsx(const QString& mensaje);
    QString mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// A workbook written in constant memory: each sheet's rows go to disk as
// they are written, so a year of rows streamed from a forward-only query
// never sits in memory. Rows of one sheet must be written top to bottom.
// Every failure of its own throws ErrorXlsx with files::FallaLibro's text:
// the file, the cause and whether the earlier one stayed; the engine's
// failures while its rows are read stay db::DbError.
class LibroXlsx {
public:
    // The largest number of data rows a sheet takes under its header row.
    static constexpr qint64 kMaxRenglonesDatos = 1048575;

    // `nombre`: the file the clerk is told of, which the messages name (the
    // workbook may be written under a temporary name and replace it at the
    // end); `ruta` when empty.
    explicit LibroXlsx(const QString& ruta, const QString& nombre = {});   // throws ErrorXlsx
    ~LibroXlsx();
    LibroXlsx(const LibroXlsx&) = delete;
    LibroXlsx& operator=(const LibroXlsx&) = delete;

    lxw_worksheet* agregaHoja(const QString& nombre);   // throws ErrorXlsx

    // Header row at `fila` (0-based) with the query's column names, then one
    // row per row of the query, read forward only, typed by the columns'
    // declared types. Returns the data rows written; the cell kinds and the
    // column names go to `tipos` and `nombres` when given.
    // `declaraciones`, when given, stands for the columns' declared types
    // (a query of expressions has none).
    qint64 escribeTabla(lxw_worksheet* hoja, db::Database& db, const QString& sql, int fila = 0,
                        QVector<TipoCelda>* tipos = nullptr, QStringList* nombres = nullptr,
                        QVector<ResumenColumna>* resumen = nullptr, const QStringList* declaraciones = nullptr);

    // A text cell; bold and size 0 keep the default font.
    void texto(lxw_worksheet* hoja, int fila, int col, const QString& valor, bool negrita = false,
               double tamano = 0);
    void numero(lxw_worksheet* hoja, int fila, int col, double valor, bool negrita = false);
    // A merged range holding one text.
    void combina(lxw_worksheet* hoja, int fila1, int col1, int fila2, int col2, const QString& valor,
                 bool negrita, double tamano);
    void anchoColumnas(lxw_worksheet* hoja, int primera, int ultima, double ancho);

    // Called with the data rows written so far in the whole workbook, every
    // few thousand rows and, while the file is packed (apart, so that the
    // caller's thread keeps the screen painted) and no `espera` is set, every
    // few tens of milliseconds. It may throw to stop; the half-written file
    // is then the caller's to throw away.
    void setVigia(std::function<void(qint64 renglones)> vigia) { vigia_ = std::move(vigia); }

    // The packing of the file, its last and longest step, has no count of its
    // own: `etapa` is called as it starts (a stage of its own for the clerk)
    // and `espera` every few tens of milliseconds while it runs, in place of
    // the vigía. Whatever `espera` throws stops the packing at once and is
    // thrown on; the half-written file is then the caller's to throw away.
    void setEmpaque(std::function<void()> etapa, std::function<void()> espera)
    {
        etapa_ = std::move(etapa);
        espera_ = std::move(espera);
    }

    // Writes the file and checks it is whole; the workbook can take nothing
    // more. It is packed apart (files::empacaAparte), and `despues`, when given,
    // finishes the file there: it must touch neither the database nor any
    // window, and what it throws is the cause the message gives. Throws ErrorXlsx.
    void cierra(const std::function<void()>& despues = {});

private:
    lxw_format* formato(bool negrita, double tamano);
    // The message of a failure with `causa` (files::FallaLibro).
    QString fallo(const QString& causa) const;
    // Throws the library's refusal (an lxw_error) but for LXW_NO_ERROR.
    void revisa(int error) const;

    lxw_workbook* libro_ = nullptr;
    lxw_format* fecha_ = nullptr;
    lxw_format* encabezado_ = nullptr;
    QVector<QPair<QPair<bool, double>, lxw_format*>> formatos_;
    QString ruta_;
    QString nombre_;
    QString destino_;   // the file the workbook will replace, when named
    std::function<void(qint64)> vigia_;
    std::function<void()> etapa_;
    std::function<void()> espera_;
    qint64 renglones_ = 0;
};

} // namespace vel::exchange
