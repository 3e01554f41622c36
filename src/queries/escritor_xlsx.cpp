#include "queries/escritor_xlsx.h"

#include "db/fechas.h"
#include "db/reemplazo.h"

#include <QFileInfo>
#include <xlsxwriter.h>

namespace vel::queries {

namespace {
[[noreturn]] void falla(const QString& ruta, const QString& detalle)
{
    throw db::ErrorArchivo(QStringLiteral("No se pudo escribir la hoja de cálculo %1: %2").arg(ruta, detalle));
}
} // namespace

EscritorXlsx::EscritorXlsx(const QString& ruta, const QString& hoja) : ruta_(ruta)
{
    lxw_workbook_options op{};
    op.constant_memory = LXW_TRUE;
    const QByteArray tmp = QFileInfo(ruta).absolutePath().toUtf8();
    op.tmpdir = const_cast<char*>(tmp.constData());
    libro_ = workbook_new_opt(ruta.toUtf8().constData(), &op);
    if (!libro_)
        falla(ruta, QStringLiteral("no se pudo crear"));
    hoja_ = workbook_add_worksheet(libro_, hoja.toUtf8().constData());
    fecha_ = workbook_add_format(libro_);
    format_set_num_format(fecha_, "dd/mm/yyyy");
    negrita_ = workbook_add_format(libro_);
    format_set_bold(negrita_);
    if (!hoja_ || !fecha_)
        falla(ruta, QStringLiteral("no se pudo preparar la hoja"));
}

EscritorXlsx::~EscritorXlsx()
{
    if (libro_) {
        // Abandoned: still free the workbook; the caller removes the file.
        workbook_close(libro_);
    }
}

void EscritorXlsx::encabezados(const QStringList& nombres)
{
    for (int c = 0; c < nombres.size(); ++c)
        worksheet_write_string(hoja_, fila_, lxw_col_t(c), nombres[c].toUtf8().constData(), negrita_);
    ++fila_;
}

void EscritorXlsx::fila(const QVariantList& valores, const QVector<Clase>& clases)
{
    if (fila_ > kMaxFilas)
        falla(ruta_, QStringLiteral("la hoja admite %1 filas").arg(kMaxFilas));
    for (int c = 0; c < valores.size(); ++c) {
        const QVariant& v = valores[c];
        if (v.isNull())
            continue;
        const Clase k = c < clases.size() ? clases[c] : Clase::Texto;
        lxw_error e = LXW_NO_ERROR;
        if (k == Clase::Numero && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double
                                    || v.typeId() == QMetaType::Int)) {
            e = worksheet_write_number(hoja_, fila_, lxw_col_t(c), v.toDouble(), nullptr);
        } else if (k == Clase::Fecha && db::leeIso(v.toString())) {
            const QDate d = *db::leeIso(v.toString());
            lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0.0};
            e = worksheet_write_datetime(hoja_, fila_, lxw_col_t(c), &dt, fecha_);
        } else {
            e = worksheet_write_string(hoja_, fila_, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
        if (e != LXW_NO_ERROR)
            falla(ruta_, QString::fromUtf8(lxw_strerror(e)));
    }
    ++fila_;
}

void EscritorXlsx::cierra()
{
    lxw_workbook* l = libro_;
    libro_ = nullptr;
    const lxw_error e = workbook_close(l);
    if (e != LXW_NO_ERROR)
        falla(ruta_, QString::fromUtf8(lxw_strerror(e)));
    if (!db::libroCompleto(ruta_))
        falla(ruta_, QStringLiteral("una parte quedó incompleta; puede faltar espacio en el disco"));
}

} // namespace vel::queries
