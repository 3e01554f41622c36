/*
 * Exports the query result table temp.GENCONSUL as a SQLite database, an xlsx sheet or a dBase
 * table. exporta checks the destination, then has one of the three writers fill the temporary path
 * of a files::ReemplazoSeguro, and calls confirma only when that writer returns. Every writer
 * takes its column names and classes from GENCONSUL and reads the rows in rowid order. The dBase
 * writer makes two passes: one sizes the fields and checks the text, the other writes through
 * shapelib, with file hooks that send the output to the temporary file and keep the first system
 * error in thread-local state. cuenta reports progress, thinned to every 256th row.
 */
#include "queries/exportacion.h"

#include "db/database.h"
#include "db/fechas.h"
#include "files/reemplazo.h"
#include "queries/cp1252.h"
#include "queries/escritor_xlsx.h"
#include "queries/genconsul.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cerrno>
#include <cstdio>
#include <shapefil.h>

namespace vel::queries {

QString leyendaFormato(Formato f)
{
    switch (f) {
    case Formato::SQLite: return QStringLiteral("S Q L i t e");
    case Formato::Hoja: return QStringLiteral("H o j a   d e   c á l c u l o");
    case Formato::Dbase: return QStringLiteral("D b a s e");
    }
    return {};
}

QString filtroFormato(Formato f)
{
    switch (f) {
    case Formato::SQLite: return QStringLiteral("Base de datos SQLite (*.db)");
    case Formato::Hoja: return QStringLiteral("Hoja de cálculo (*.xlsx)");
    case Formato::Dbase: return QStringLiteral("Archivo Dbase (*.dbf)");
    }
    return {};
}

QString extensionFormato(Formato f)
{
    switch (f) {
    case Formato::SQLite: return QStringLiteral("db");
    case Formato::Hoja: return QStringLiteral("xlsx");
    case Formato::Dbase: return QStringLiteral("dbf");
    }
    return {};
}

// Fits each column name into ten characters and keeps its trailing digits (at most nine) by
// cutting the root. "CODIGOPOSTAL1" becomes "CODIGOPOS1". If that name is already taken, a counter
// goes before the digits: k=1 gives "CODIGOPO" + "1" + "1" = "CODIGOPO11". The counter grows until
// the name is unused among the earlier results.
QStringList nombresDbase(const QStringList& columnas)
{
    QStringList r;
    for (const QString& c : columnas) {
        QString u = c.toUpper();
        int i = int(u.size());
        while (i > 0 && u[i - 1].isDigit())
            --i;
        const QString numero = u.mid(i).right(9);
        const QString raiz = u.left(i);
        QString n = raiz.left(10 - int(numero.size())) + numero;
        for (int k = 1; r.contains(n); ++k) {
            const QString s = QString::number(k);
            n = raiz.left(10 - int(numero.size()) - int(s.size())) + s + numero;
        }
        r << n;
    }
    return r;
}

// The table is named after the file up to its first dot, so "datos.v2.db" gives "datos". A name
// that starts with a dot, such as ".db", has an empty base and falls back to GENCONSUL.
QString ExportadorConsulta::nombreTabla(const QString& destino)
{
    const QString nombre = QFileInfo(destino).fileName();
    const int punto = nombre.indexOf(QLatin1Char('.'));
    const QString base = punto < 0 ? nombre : nombre.left(punto);
    return base.isEmpty() ? QStringLiteral("GENCONSUL") : base;
}

// The protected-path and folder checks run before any temporary file exists. Only ErrorArchivo and
// DbError are rewrapped through files::conAnterior for destino; any other exception, such as a
// cancellation, passes through unchanged.
void ExportadorConsulta::exporta(Formato f, const QString& destino, const ui::Avance& avance)
{
    avance_ = avance;
    const QString motivo = motivoProtegido(protegidos_, destino);
    if (!motivo.isEmpty())
        throw files::ErrorArchivo(motivo);
    if (QFileInfo(destino).isDir())
        throw files::ErrorArchivo(QStringLiteral("%1 es una carpeta").arg(QDir::toNativeSeparators(destino)));
    try {
        // Writers write only to r.rutaTemporal(). The destination is touched only by confirma,
        // which is reached only after the chosen writer returns without throwing.
        files::ReemplazoSeguro r(destino);
        switch (f) {
        case Formato::SQLite: aSqlite(r.rutaTemporal(), destino); break;
        case Formato::Hoja: aHoja(r.rutaTemporal(), destino); break;
        case Formato::Dbase: aDbase(r.rutaTemporal(), destino); break;
        }
        r.confirma();
    } catch (const files::ErrorArchivo& e) {
        throw files::ErrorArchivo(files::conAnterior(e.mensaje(), destino));
    } catch (const db::DbError& e) {
        throw files::ErrorArchivo(files::conAnterior(
            QStringLiteral("No se pudo exportar a %1: %2").arg(QDir::toNativeSeparators(destino), db::causaMotor(e)),
            destino));
    }
}

qint64 ExportadorConsulta::cuentaFilas()
{
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM temp.GENCONSUL")).toLongLong();
}

// Only every 256th row and the last one are reported. With total 1000, rows 256, 512, 768 and 1000
// are shown and row 513 is not. A passed Etapas gets the count as progress within its current
// stage; otherwise avance_ gets hecho and total directly.
void ExportadorConsulta::cuenta(const QString& texto, qint64 hecho, qint64 total, ui::Etapas* etapas)
{
    // A text per row would cost more than the row.
    if (!avance_ || (hecho % 256 != 0 && hecho != total))
        return;
    if (etapas)
        etapas->avisa(texto.arg(hecho).arg(total), hecho);
    else
        avance_(texto.arg(hecho).arg(total), hecho, total);
}

namespace {

struct Columnas {
    QStringList nombres;
    QVector<Clase> clases;
};

// Asking for columns is also the test that a result exists: no columns means there is nothing to
// export. Each column's class decides how every writer types it.
Columnas columnasGenConsul(db::Database& db)
{
    Columnas c;
    c.nombres = db.columns(QStringLiteral("GENCONSUL"));
    if (c.nombres.isEmpty())
        throw files::ErrorArchivo(QStringLiteral("No hay resultados de la consulta que exportar"));
    for (const QString& n : c.nombres)
        c.clases << claseColumnaGenConsul(n);
    return c;
}

// ORDER BY rowid gives the same row order on every read. aDbase depends on this, because its
// second pass must meet the rows its first pass checked.
QString seleccionGenConsul(const Columnas& c)
{
    QStringList q;
    for (const QString& n : c.nombres)
        q << db::quoteIdentifier(n);
    return QStringLiteral("SELECT %1 FROM temp.GENCONSUL ORDER BY rowid").arg(q.join(QStringLiteral(", ")));
}

} // namespace

// Number columns become INTEGER and all others TEXT. The temporary file is attached as "exporta"
// and is detached on each way out: success, an engine error or a cancellation. One INSERT ...
// SELECT copies all rows inside the engine, with conAvance keeping the progress window alive while
// it runs.
void ExportadorConsulta::aSqlite(const QString& temporal, const QString& destino)
{
    const Columnas cols = columnasGenConsul(db_);
    QStringList defs;
    for (int i = 0; i < cols.nombres.size(); ++i)
        defs << db::quoteIdentifier(cols.nombres[i]) + (cols.clases[i] == Clase::Numero ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
    const QString tabla = db::quoteIdentifier(nombreTabla(destino));
    db_.exec(QStringLiteral("ATTACH DATABASE ? AS exporta"), {temporal});
    try {
        // One self-contained file: no write-ahead log beside it.
        db_.execScript(QStringLiteral("PRAGMA exporta.journal_mode=DELETE; PRAGMA exporta.synchronous=OFF;"));
        db_.execScript(QStringLiteral("CREATE TABLE exporta.%1 (%2)").arg(tabla, defs.join(QStringLiteral(", "))));
        ui::conAvance(db_, avance_, QStringLiteral("Escribiendo los renglones......"), [&] {
            db_.execScript(QStringLiteral("INSERT INTO exporta.%1 %2").arg(tabla, seleccionGenConsul(cols)));
        });
    } catch (const db::DbError& e) {
        db_.execScript(QStringLiteral("DETACH DATABASE exporta"));
        // The engine error becomes an ErrorArchivo here, after the detach, so exporta's DbError
        // branch does not see it.
        throw files::ErrorArchivo(QStringLiteral("No se pudo exportar a %1: %2").arg(QDir::toNativeSeparators(destino), db::causaMotor(e)));
    } catch (const ui::TrabajoCancelado&) {
        db_.execScript(QStringLiteral("DETACH DATABASE exporta"));
        throw;
    }
    db_.execScript(QStringLiteral("DETACH DATABASE exporta"));
}

void ExportadorConsulta::aHoja(const QString& temporal, const QString& destino)
{
    const Columnas cols = columnasGenConsul(db_);
    // Rows are counted before any cell is written, so a result over kMaxFilas is refused without
    // writing anything. EscritorXlsx::fila would otherwise stop only partway through.
    const qint64 n = cuentaFilas();
    if (n > EscritorXlsx::kMaxFilas)
        throw files::ErrorArchivo(QStringLiteral("La consulta tiene %1 registros; una hoja de cálculo admite %2.")
                                   .arg(n).arg(EscritorXlsx::kMaxFilas));
    // destino is passed as the name so that messages name the chosen file, not the temporary one.
    EscritorXlsx x(temporal, QStringLiteral("ExcelTabla"), destino);
    x.encabezados(cols.nombres);
    QSqlQuery q = db_.query(seleccionGenConsul(cols));
    const int nc = int(cols.nombres.size());
    QVariantList fila;
    qint64 hechas = 0;
    while (q.next()) {
        fila.clear();
        for (int i = 0; i < nc; ++i)
            fila << q.value(i);
        x.fila(fila, cols.clases);
        cuenta(QStringLiteral("Renglones escritos: %1 de %2"), ++hechas, n);
    }
    // The packing has no count of its own; the window stays painted and
    // "Cancelar" answers while it runs.
    const auto cerrando = [this, n] {
        if (avance_)
            avance_(QStringLiteral("Cerrando la hoja de cálculo......"), n, n);
    };
    cerrando();
    x.cierra(cerrando);
}

namespace {

// shapelib names its files itself; these hooks send the table to our
// temporary file whatever name it asks for.
thread_local QByteArray tDestinoDbf;

// Only a .dbf request is served, and it is opened at tDestinoDbf whatever name was asked for. Any
// other file shapelib tries to open gets null.
SAFile abreDbf(const char* nombre, const char* modo)
{
    const QByteArray n(nombre);
    if (!n.toLower().endsWith(".dbf"))
        return nullptr;
    return reinterpret_cast<SAFile>(std::fopen(tDestinoDbf.constData(), modo));
}
SAOffset leeDbf(void* p, SAOffset t, SAOffset n, SAFile f) { return std::fread(p, t, n, reinterpret_cast<FILE*>(f)); }
// shapelib takes no notice when a buffered write fails (a full disk, a file
// size limit); the hooks keep the first failure for the export to report.
thread_local QString tFalloDbf;
// Keeps only the first errno text, so later failures that follow from it do not hide the cause.
void anotaFalloDbf()
{
    if (tFalloDbf.isEmpty())
        tFalloDbf = files::textoSistema(errno);
}
SAOffset escribeDbf(void* p, SAOffset t, SAOffset n, SAFile f)
{
    const SAOffset r = std::fwrite(p, t, n, reinterpret_cast<FILE*>(f));
    if (r != n)
        anotaFalloDbf();
    return r;
}
// A seek writes out the buffer first, so it can fail as a write does.
SAOffset buscaDbf(SAFile f, SAOffset o, int w)
{
    const int r = std::fseek(reinterpret_cast<FILE*>(f), long(o), w);
    if (r != 0)
        anotaFalloDbf();
    return SAOffset(r);
}
SAOffset dondeDbf(SAFile f) { return SAOffset(std::ftell(reinterpret_cast<FILE*>(f))); }
int vaciaDbf(SAFile f)
{
    const int r = std::fflush(reinterpret_cast<FILE*>(f));
    if (r != 0)
        anotaFalloDbf();
    return r;
}
// ferror is read before fclose because the stream cannot be queried after it is closed. A write
// error left in the buffer is therefore still noted.
int cierraDbf(SAFile f)
{
    auto* archivo = reinterpret_cast<FILE*>(f);
    const bool fallo = std::ferror(archivo) != 0;
    const int r = std::fclose(archivo);
    if (fallo || r != 0)
        anotaFalloDbf();
    return r;
}
// Never deletes anything; the temporary file belongs to ReemplazoSeguro.
int borraDbf(const char*) { return 0; }
void errorDbf(const char*) {}

// The field type is 'C' for text, 'N' for numbers and 'D' for dates. The width starts at 1 so that
// a column of nulls still gets a valid field.
struct CampoDbf {
    char tipo = 'C';
    int ancho = 1;
    int decimales = 0;
};

} // namespace

void ExportadorConsulta::aDbase(const QString& temporal, const QString& destino)
{
    const Columnas cols = columnasGenConsul(db_);
    const int nc = int(cols.nombres.size());
    const QString nombreDestino = QDir::toNativeSeparators(destino);

    // First pass: sizes from the data, and every text checked against the code page.
    QVector<CampoDbf> campos(nc);
    for (int i = 0; i < nc; ++i)
        campos[i].tipo = cols.clases[i] == Clase::Numero ? 'N' : cols.clases[i] == Clase::Fecha ? 'D' : 'C';
    // Rows are counted only when there is a bar to show them on; without it total stays 0 and
    // cuenta returns early anyway.
    const qint64 total = avance_ ? cuentaFilas() : 0;
    // Checking and writing the rows are two passes on one bar.
    ui::Etapas etapas(avance_, 2);
    etapas.etapa(0, total);
    {
        QSqlQuery q = db_.query(seleccionGenConsul(cols));
        qint64 fila = 0;
        while (q.next()) {
            ++fila;
            cuenta(QStringLiteral("Renglones revisados: %1 de %2"), fila, total, &etapas);
            for (int i = 0; i < nc; ++i) {
                const QVariant v = q.value(i);
                if (v.isNull())
                    continue;
                CampoDbf& c = campos[i];
                if (c.tipo == 'N') {
                    // A double is written with six decimals and its trailing zeros dropped. For
                    // 3.25, "3.250000" gives decimals "25", so 2 decimals and an integer width of
                    // 1. For the integer -120 the width is 4, counting the sign.
                    const QString t = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 6) : v.toString();
                    const int punto = int(t.indexOf(QLatin1Char('.')));
                    if (punto >= 0) {
                        QString dec = t.mid(punto + 1);
                        while (dec.endsWith(QLatin1Char('0')))
                            dec.chop(1);
                        c.decimales = std::max(c.decimales, int(dec.size()));
                    }
                    c.ancho = std::max(c.ancho, int(punto >= 0 ? punto : t.size()));
                } else if (c.tipo == 'C') {
                    QChar malo;
                    // The text is converted to code page 1252 here so that a character it cannot
                    // hold is refused with its row and field. malo receives that character.
                    const auto b = aCp1252(v.toString(), &malo);
                    if (!b)
                        throw files::ErrorArchivo(QStringLiteral("No se pudo exportar a %1: el registro %2, campo %3, contiene "
                                                              "el carácter «%4», que un archivo Dbase no admite.")
                                                   .arg(nombreDestino).arg(fila).arg(cols.nombres[i], QString(malo)));
                    // A 'C' field holds at most 254 bytes, and the limit is checked on the
                    // converted bytes.
                    if (b->size() > 254)
                        throw files::ErrorArchivo(QStringLiteral("No se pudo exportar a %1: el campo %2 del registro %3 "
                                                              "pasa de 254 caracteres.")
                                                   .arg(nombreDestino, cols.nombres[i]).arg(fila));
                    c.ancho = std::max(c.ancho, int(b->size()));
                }
            }
        }
    }
    for (CampoDbf& c : campos) {
        if (c.tipo == 'N') {
            // One is added for the sign, and for the point when there are decimals: 3.25 grows
            // from 1 to 1 + 1 + 3 = 5. The width is capped at 19.
            c.ancho += 1 + (c.decimales ? c.decimales + 1 : 0); // sign and decimals
            c.ancho = std::min(c.ancho, 19);
        } else if (c.tipo == 'D') {
            // A date is always stored as yyyyMMdd, which is eight characters.
            c.ancho = 8;
        }
    }

    SAHooks h;
    SASetupDefaultHooks(&h);
    h.FOpen = abreDbf;
    h.FRead = leeDbf;
    h.FWrite = escribeDbf;
    h.FSeek = buscaDbf;
    h.FTell = dondeDbf;
    h.FFlush = vaciaDbf;
    h.FClose = cierraDbf;
    h.Remove = borraDbf;
    h.Error = errorDbf;
    tDestinoDbf = QFile::encodeName(temporal);
    tFalloDbf.clear();
    // Language driver 0x57: Windows ANSI (code page 1252).
    DBFHandle d = DBFCreateLL("tabla.dbf", "LDID/87", &h);
    if (!d)
        throw files::ErrorArchivo(QStringLiteral("No se pudo crear el archivo %1").arg(nombreDestino));
    // The header's last-update date is shapelib's fixed 1995-07-26 unless set
    // before the header is first written; readers of dBase show it.
    const QDate hoy = QDate::currentDate();
    // shapelib takes the year counted from 1900.
    DBFSetLastModifiedDate(d, hoy.year() - 1900, hoy.month(), hoy.day());
    // Closes the table if a throw leaves it open. d is cleared before the explicit close further
    // down, so the handle is closed exactly once.
    struct Cierre {
        DBFHandle& d;
        ~Cierre() { if (d) DBFClose(d); }
    } cierre{d};
    const QStringList nombres = nombresDbase(cols.nombres);
    for (int i = 0; i < nc; ++i) {
        const int k = DBFAddNativeFieldType(d, nombres[i].toLatin1().constData(), campos[i].tipo, campos[i].ancho,
                                            campos[i].decimales);
        if (k < 0)
            throw files::ErrorArchivo(QStringLiteral("No se pudo crear el campo %1 en %2").arg(nombres[i], nombreDestino));
    }
    etapas.etapa(1, total);
    QSqlQuery q = db_.query(seleccionGenConsul(cols));
    // fila is shapelib's 0-based record index; the messages show fila + 1.
    int fila = 0;
    while (q.next()) {
        for (int i = 0; i < nc; ++i) {
            const QVariant v = q.value(i);
            int ok = 1;
            if (v.isNull()) {
                ok = DBFWriteNULLAttribute(d, fila, i);
            } else if (campos[i].tipo == 'N') {
                ok = DBFWriteDoubleAttribute(d, fila, i, v.toDouble());
            } else if (campos[i].tipo == 'D') {
                const auto f = db::leeIso(v.toString());
                // Written as its eight digits: shapelib formats other writes as numbers.
                const QByteArray dia = f ? f->toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
                // Text that does not read as an ISO date is written as a null.
                ok = f ? DBFWriteAttributeDirectly(d, fila, i, const_cast<char*>(dia.constData())) : DBFWriteNULLAttribute(d, fila, i);
            } else {
                // The same rows were all converted in the first pass, in the same order, so the
                // conversion yields bytes here.
                const QByteArray b = *aCp1252(v.toString());
                ok = DBFWriteStringAttribute(d, fila, i, b.constData());
            }
            if (!ok) {
                // The system's reason when a write failed; otherwise the
                // table refused the value.
                const QString causa = tFalloDbf.isEmpty() ? QString() : QStringLiteral(": ") + tFalloDbf;
                throw files::ErrorArchivo(
                    QStringLiteral("No se pudo escribir el registro %1 en %2%3").arg(fila + 1).arg(nombreDestino, causa));
            }
        }
        ++fila;
        cuenta(QStringLiteral("Renglones escritos: %1 de %2"), fila, total, &etapas);
    }
    DBFHandle c = d;
    d = nullptr;
    DBFClose(c);
    // Buffered writes flushed by the close may fail only now, and the hooks record that failure in
    // tFalloDbf.
    if (!tFalloDbf.isEmpty())
        throw files::ErrorArchivo(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(nombreDestino, tFalloDbf));
}

} // namespace vel::queries
