#include "queries/escritor_xlsx.h"

#include "files/ancho_hoja.h"
#include "files/empaque.h"
#include "db/fechas.h"
#include "files/falla_libro.h"
#include "files/libro_abandonado.h"
#include "files/protegidos.h"
#include "files/reemplazo.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <xlsxwriter.h>

namespace vel::queries {

void EscritorXlsx::falla(const QString& causa) const
{
    throw files::ErrorArchivo(
        files::FallaLibro(QStringLiteral("la hoja de cálculo %1").arg(nombre_), destino_).texto(causa));
}

EscritorXlsx::EscritorXlsx(const QString& ruta, const QString& hoja, const QString& nombre)
    : ruta_(ruta), nombre_(QDir::toNativeSeparators(nombre.isEmpty() ? ruta : nombre)), destino_(nombre)
{
    lxw_workbook_options op{};
    op.constant_memory = LXW_TRUE;
    const QByteArray tmp = QFile::encodeName(files::carpetaDe(ruta));
    op.tmpdir = const_cast<char*>(tmp.constData());
    try {
        libro_ = files::nuevoLibro(ruta, &op);
        hoja_ = files::agregaHoja(libro_, hoja);
        fecha_ = files::agregaFormato(libro_);
        format_set_num_format(fecha_, "dd/mm/yyyy");
        negrita_ = files::agregaFormato(libro_);
        format_set_bold(negrita_);
    } catch (const files::ErrorArchivo& e) {
        // No destructor runs for a constructor that throws: a sheet's work
        // file made already would stay open.
        files::abandonaLibro(libro_);
        libro_ = nullptr;
        falla(e.mensaje());
    }
}

EscritorXlsx::~EscritorXlsx()
{
    // Abandoned (cancelled or failed): nothing is packed; the caller removes
    // whatever was there.
    files::abandonaLibro(libro_);
}

void EscritorXlsx::encabezados(const QStringList& nombres)
{
    for (int c = 0; c < nombres.size(); ++c) {
        const lxw_error e = worksheet_write_string(hoja_, fila_, lxw_col_t(c), nombres[c].toUtf8().constData(), negrita_);
        if (e != LXW_NO_ERROR)
            falla(files::textoLibro(e));
    }
    nombres_ = nombres;
    ++fila_;
}

void EscritorXlsx::fila(const QVariantList& valores, const QVector<Clase>& clases)
{
    if (fila_ > kMaxFilas)
        falla(QStringLiteral("la hoja admite %1 filas").arg(kMaxFilas));
    for (int c = 0; c < valores.size(); ++c) {
        const QVariant& v = valores[c];
        if (v.isNull())
            continue;
        const Clase k = c < clases.size() ? clases[c] : Clase::Texto;
        lxw_error e = LXW_NO_ERROR;
        int largo = 0;
        if (k == Clase::Numero && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double
                                    || v.typeId() == QMetaType::Int)) {
            e = worksheet_write_number(hoja_, fila_, lxw_col_t(c), v.toDouble(), nullptr);
            largo = int(QString::number(v.toDouble(), 'g', 15).size());
        } else if (k == Clase::Fecha && db::leeIso(v.toString())) {
            const QDate d = *db::leeIso(v.toString());
            lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0.0};
            e = worksheet_write_datetime(hoja_, fila_, lxw_col_t(c), &dt, fecha_);
            largo = 10; // dd/mm/yyyy
        } else {
            const QString t = v.toString();
            e = worksheet_write_string(hoja_, fila_, lxw_col_t(c), t.toUtf8().constData(), nullptr);
            largo = int(t.size());
        }
        if (c >= largos_.size())
            largos_.resize(c + 1);
        largos_[c] = std::max(largos_[c], largo);
        if (e != LXW_NO_ERROR)
            falla(files::textoLibro(e));
    }
    ++fila_;
}

void EscritorXlsx::cierra(const std::function<void()>& mientras)
{
    // Widths known only now: the sheet keeps them apart from its rows.
    const int columnas = int(std::max(nombres_.size(), largos_.size()));
    for (int c = 0; c < columnas; ++c) {
        const lxw_error e = worksheet_set_column(hoja_, lxw_col_t(c), lxw_col_t(c),
                                                 files::anchoColumnaHoja(largos_.value(c), nombres_.value(c)), nullptr);
        if (e != LXW_NO_ERROR)
            falla(files::textoLibro(e));
    }
    // Packed in a child, or not at all: the workbook stays ours here and is
    // let go of unwritten once the packing is over, and whatever the library
    // leaves open on a failure ends with the child.
    lxw_workbook* l = libro_;
    libro_ = nullptr;
    const auto suelta = qScopeGuard([l] { files::abandonaLibro(l, true); });
    // The packing's failures come back as causes; the message is made here.
    try {
        files::empacaAparte([this, l] { files::escribeLibro(l, ruta_); }, mientras);
    } catch (const files::ErrorArchivo& e) {
        falla(e.mensaje());
    }
}

} // namespace vel::queries
