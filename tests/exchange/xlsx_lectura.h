/*
 * Opens a written workbook as a zip archive through libzip for tests: partesXlsx lists the entry
 * names in index order and parteXlsx reads one named entry whole, both giving an empty result when
 * the archive cannot be opened. The remaining helpers scan an XML part with QXmlStreamReader,
 * counting elements, collecting an attribute, or finding one cell by its r reference to read its
 * text or its t attribute.
 */
#pragma once

// Reading back the parts of a written workbook in tests.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <zip.h>

namespace vel::test {

inline QStringList partesXlsx(const QString& ruta)
{
    QStringList l;
    int err = 0;
    // Opened read-only and closed with zip_discard, so the workbook is never changed.
    zip_t* z = zip_open(ruta.toUtf8().constData(), ZIP_RDONLY, &err);
    if (!z)
        return l;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        l << QString::fromUtf8(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
    zip_discard(z);
    return l;
}

inline QByteArray parteXlsx(const QString& ruta, const QString& nombre)
{
    int err = 0;
    zip_t* z = zip_open(ruta.toUtf8().constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray datos;
    zip_stat_t st;
    // zip_stat supplies the uncompressed size, so the buffer holds the whole part in one read; a
    // missing name leaves the result empty.
    if (zip_stat(z, nombre.toUtf8().constData(), 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, nombre.toUtf8().constData(), 0);
        if (f) {
            datos.resize(static_cast<qsizetype>(st.size));
            zip_fread(f, datos.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_discard(z);
    return datos;
}

// Attribute `atributo` of every element named `elemento`, in document order.
inline QStringList atributos(const QByteArray& xml, const QString& elemento, const QString& atributo)
{
    QStringList l;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == elemento)
            l << r.attributes().value(atributo).toString();
    }
    return l;
}

// Number of elements named `elemento`.
inline int cuenta(const QByteArray& xml, const QString& elemento)
{
    int n = 0;
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == elemento)
            ++n;
    return n;
}

// The text of cell `ref` of a sheet part (inline or plain text of its value).
inline QString textoCelda(const QByteArray& hoja, const QString& ref)
{
    QXmlStreamReader r(hoja);
    bool dentro = false;
    QString texto;
    while (!r.atEnd()) {
        r.readNext();
        // Each c start resets dentro, so text is taken only between the start and the end of the
        // matching cell.
        if (r.isStartElement() && r.name() == QLatin1String("c"))
            dentro = r.attributes().value(QLatin1String("r")) == ref;
        else if (dentro && r.isStartElement() && (r.name() == QLatin1String("t") || r.name() == QLatin1String("v")))
            texto += r.readElementText();
        else if (dentro && r.isEndElement() && r.name() == QLatin1String("c"))
            return texto;
    }
    return texto;
}

// The type attribute of cell `ref` ("" for a number).
inline QString tipoCelda(const QByteArray& hoja, const QString& ref)
{
    QXmlStreamReader r(hoja);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("c") && r.attributes().value(QLatin1String("r")) == ref)
            return r.attributes().value(QLatin1String("t")).toString();
    }
    // A marker distinct from the empty string that a number cell returns.
    return QStringLiteral("(sin celda)");
}

} // namespace vel::test
