/*
 * Builds a send package from the year database. ChecaDatosEnvio turns the form's entries into a
 * DatosEnvio, or into a FallaEnvio naming the control to fix. GeneraEnvio attaches a working
 * SQLite file under the schema name paquete and copies the chosen record and catalog tables into
 * it inside one transaction. It then zips that file to the destination under the entry ENV<key>.db
 * and logs the send in BITACORA. The pattern helpers name the temporaries a killed send can leave,
 * so they are cleared before the next one.
 */
#include "exchange/envio.h"

#include "db/database.h"
#include "db/fechas.h"
#include "db/program_state.h"
#include "files/protegidos.h"
#include "files/reemplazo.h"
#include "exchange/bitacora.h"
#include "exchange/intercambio.h"
#include "exchange/zip_archivo.h"
#include "ui/general.h"
#include "ui/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace vel::exchange {

namespace {

const QString kTituloApp = QStringLiteral("Velmorias");

// The package's record tables, in the order they are filled.
const QStringList kHijas = {QStringLiteral("INTERCONSULTAS"), QStringLiteral("PROCEDIMIENTOS"),
                            QStringLiteral("AFECCIONES"), QStringLiteral("MEDICAMENTOS")};

} // namespace

namespace {

QString nombreEnvio(const QString& clave, const QString& fecha)
{
    // The result has the form ENVIO<key>_<ddMMyy>VEL.ZIP.
    return QStringLiteral("ENVIO") + clave + QLatin1Char('_') + fecha + QStringLiteral("VEL.ZIP");
}

} // namespace

QString nombreEnvio(const db::ProgramState& estado, const QDate& hoy)
{
    return nombreEnvio(yyee(estado), hoy.toString(QStringLiteral("ddMMyy")));
}

QString entradaEnvio(const QString& yyee)
{
    // This is the name of the working file under Datos and also of its entry inside the zip.
    return QStringLiteral("ENV") + yyee + QStringLiteral(".db");
}

QStringList patronesEnvioDatos()
{
    // The package is built in an ArchivoTrabajo, journal DELETE.
    return {patronConCompaneros(files::patronTemporal(patronDeNombre(entradaEnvio(kMarcaClave))))};
}

QStringList patronesEnvio(const QString& nombreArchivo)
{
    // Covers zip temporaries for any send name. When a destination name is given, its temporaries
    // are matched too, with the name escaped so it is taken literally.
    QStringList l{patronTemporalesZip(patronDeNombre(nombreEnvio(kMarcaClave, kMarcaFecha)))};
    if (!nombreArchivo.isEmpty())
        l << patronTemporalesZip(QRegularExpression::escape(nombreArchivo));
    return l;
}

QStringList catalogosDeBase(db::Database& db)
{
    QStringList lista;
    // Names are compared in upper case, so two spellings of one table appear once. Only sendable
    // catalogs are kept, and the list is sorted.
    for (const QString& t : db.tables()) {
        const QString nombre = t.toUpper();
        if (esCatalogoEnviable(nombre) && !lista.contains(nombre))
            lista << nombre;
    }
    lista.sort();
    return lista;
}

QStringList unidadesEnvio(db::Database& db)
{
    // Only units that have at least one VELMORIAS row are offered.
    const db::RowSet rs = db.rows(QStringLiteral(
        "SELECT NOVEK, DESCUNIDAD FROM CATNOVEK WHERE NOVEK IN (SELECT NOVEK FROM VELMORIAS)"));
    QStringList items;
    for (int i = 0; i < rs.size(); ++i)
        items << rs.text(i, 0) + QStringLiteral("  ") + rs.text(i, 1);
    items.sort();
    return items;
}

bool fechaVacia(const QString& texto)
{
    const QString t = texto.trimmed();
    // Besides blank text, the empty input-mask form and a bare "//" also count as no date.
    return t.isEmpty() || t == QLatin1String("__/__/____") || t == QLatin1String("//");
}

std::optional<FallaEnvio> ChecaDatosEnvio(const EntradaEnvio& e, ui::Prompter& prompter, DatosEnvio& datos)
{
    // datos is reset first. When a FallaEnvio is returned, datos holds only what was filled before
    // the failing check.
    datos = DatosEnvio{};
    const QString tituloFecha = QStringLiteral("Valida Fecha");
    const bool hayIni = !fechaVacia(e.fechaIni);
    const bool hayFin = !fechaVacia(e.fechaFin);
    if (hayIni) {
        if (!ui::ValidaFecha(e.fechaIni.trimmed(), prompter))
            return FallaEnvio{QStringLiteral("Fecha de Inicio invalida, verifique por favor....."), tituloFecha,
                              QStringLiteral("mskFechaIni")};
        datos.fechaIni = e.fechaIni.trimmed();
    }
    if (hayFin) {
        if (!ui::ValidaFecha(e.fechaFin.trimmed(), prompter))
            return FallaEnvio{QStringLiteral("Fecha de Fin invalida, verifique por favor....."), tituloFecha,
                              QStringLiteral("mskFechaFin")};
        datos.fechaFin = e.fechaFin.trimmed();
    }
    // Both dates have already passed ValidaFecha, and the dereferences rely on that.
    if (hayIni && hayFin && *db::leeFecha(datos.fechaFin) < *db::leeFecha(datos.fechaIni))
        return FallaEnvio{QStringLiteral("Fecha Inicial no puede ser mayor a Fecha Final, verifique por favor....."),
                          kTituloApp, QStringLiteral("mskFechaIni")};
    datos.velmorias = e.velmorias;
    datos.todasUnidades = e.todasUnidades;
    if (e.velmorias)
        for (const QString& u : e.unidadesMarcadas) {
            // The key ends where the two blanks before the unit's name begin;
            // a catalogued key may be shorter than eleven characters.
            const qsizetype fin = u.indexOf(QLatin1String("  "));
            // For example, "A12  Unidad Norte" has its two blanks at 3 and gives "A12". With no
            // double blank, or one past position 11, the first eleven characters are taken.
            datos.unidades << (fin >= 0 && fin <= 11 ? u.left(fin) : u.left(11)).trimmed();
        }
    if (e.velmorias && datos.unidades.isEmpty())
        return FallaEnvio{QStringLiteral("Debe seleccionar al menos una Unidad Médica de Velmorias, verifique por favor....."),
                          kTituloApp, QStringLiteral("lstUnidadesVelmorias")};
    datos.tablas = e.tablasMarcadas;
    // With velmorias off, only catalogs can be sent, so an empty table list leaves nothing at all
    // to send.
    if (datos.tablas.isEmpty() && datos.unidades.isEmpty())
        return FallaEnvio{QStringLiteral("No ha seleccionado información para generar el envío, verifique por favor....."),
                          kTituloApp, QStringLiteral("lstTablas")};
    return std::nullopt;
}

QString definicionColumnas(db::Database& db, const QString& esquema, const QString& tabla)
{
    // The arguments bind as table first, schema second, so a table in another attached schema can
    // be read.
    const db::RowSet rs = db.rows(QStringLiteral("SELECT name, type FROM pragma_table_info(?, ?)"), {tabla, esquema});
    QStringList defs;
    for (int i = 0; i < rs.size(); ++i) {
        QString d = db::quoteIdentifier(rs.text(i, 0));
        // The declared type is kept only when the part before any '(' passes isPlainIdentifier.
        // For example, VARCHAR(50) keeps " VARCHAR(50)". Otherwise the column is written with its
        // name alone. Only names and types are copied, not constraints or keys.
        if (!rs.text(i, 1).isEmpty() && db::isPlainIdentifier(rs.text(i, 1).section(QLatin1Char('('), 0, 0).trimmed()))
            d += QLatin1Char(' ') + rs.text(i, 1);
        defs << d;
    }
    if (defs.isEmpty())
        throw ErrorIntercambio(QStringLiteral("No existe la tabla %1").arg(tabla));
    return defs.join(QStringLiteral(", "));
}

namespace {

QString listaColumnas(db::Database& db, const QString& esquema, const QString& tabla, const QString& alias = {})
{
    const db::RowSet rs = db.rows(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {tabla, esquema});
    QStringList cols;
    for (int i = 0; i < rs.size(); ++i)
        cols << (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + db::quoteIdentifier(rs.text(i, 0));
    return cols.join(QStringLiteral(", "));
}

// Copies rows of a year table into a new package table of the same columns.
void copiaTabla(db::Database& db, const QString& origen, const QString& destino, const QString& condicion,
                const db::Params& valores)
{
    db.exec(QStringLiteral("CREATE TABLE paquete.%1 (%2)")
                .arg(db::quoteIdentifier(destino), definicionColumnas(db, QStringLiteral("main"), origen)));
    const QString cols = listaColumnas(db, QStringLiteral("main"), origen, QStringLiteral("e"));
    // The source is aliased e, so a condition has to use e-qualified columns and start with its
    // own leading blank.
    db.exec(QStringLiteral("INSERT INTO paquete.%1 SELECT %2 FROM main.%3 AS e%4")
                .arg(db::quoteIdentifier(destino), cols, db::quoteIdentifier(origen), condicion),
            valores);
}

} // namespace

ResumenEnvio GeneraEnvio(db::ProgramState& estado, const DatosEnvio& datos, const QString& destino,
                         const std::function<void(const QString&)>& paso, const QDateTime& ahora,
                         const std::function<void(double)>& avance)
{
    // avisa sends each step text to the status line and to the optional paso callback alike.
    auto avisa = [&](const QString& t) {
        estado.setMensaje(t);
        if (paso)
            paso(t);
    };
    // A protected destination is refused before anything is cleaned, built or written.
    if (const QString motivo = files::motivoProtegido(db::protegidosDe(estado), destino); !motivo.isEmpty())
        throw ErrorIntercambio(motivo);
    for (const QString& t : datos.tablas)
        if (!esCatalogoEnviable(t))
            throw ErrorIntercambio(QStringLiteral("La tabla %1 no se puede enviar").arg(t));

    db::Database& db = estado.cnBase;
    avisa(QStringLiteral("Creando envio de la Base de Datos"));

    const QString clave = yyee(estado);
    // A send killed before its end left its temporaries.
    limpiaTemporales(estado.RutaDatos(), patronesEnvioDatos());
    // Temporaries are cleared both in the data folder, for the working file, and in the
    // destination's folder, for the zip.
    limpiaTemporales(files::carpetaDe(destino), patronesEnvio(QFileInfo(destino).fileName()));
    // A destination that cannot take the package is refused before it is built.
    files::revisaDestino(destino);
    const ArchivoTrabajo temporal(QDir(estado.RutaDatos()).filePath(entradaEnvio(clave)));
    const QString paquete = temporal.ruta();

    ResumenEnvio r;
    r.catalogos = int(datos.tablas.size());
    {
        // The working file is attached as the schema paquete, which every CREATE and INSERT below
        // targets.
        AdjuntoPaquete adjunto(db, paquete, false);
        db.exec(QStringLiteral("PRAGMA paquete.journal_mode = DELETE"));
        // The file is thrown away on any failure; the archive is what is kept.
        db.exec(QStringLiteral("PRAGMA paquete.synchronous = OFF"));
        {
            // All package tables are filled inside one transaction and committed together at the
            // end.
            db::Transaction t(db);
            if (datos.velmorias) {
                QStringList partes;
                db::Params valores;
                // Choosing all units, or none, adds no NOVEK filter. Example: units A and B with a
                // start date give " WHERE e.NOVEK IN (two placeholders) AND e.FECHAALTA >= ?" and
                // three bound values.
                if (!datos.todasUnidades && !datos.unidades.isEmpty()) {
                    partes << QStringLiteral("e.NOVEK IN (%1)").arg(db::placeholders(int(datos.unidades.size())));
                    for (const QString& u : datos.unidades)
                        valores << u;
                }
                if (!datos.fechaIni.isEmpty()) {
                    partes << QStringLiteral("e.FECHAALTA >= ?");
                    // The typed dd/mm/yyyy date is turned to ISO so it compares with the stored
                    // FECHAALTA.
                    valores << db::textoAIso(datos.fechaIni);
                }
                if (!datos.fechaFin.isEmpty()) {
                    partes << QStringLiteral("e.FECHAALTA <= ?");
                    valores << db::textoAIso(datos.fechaFin);
                }
                const QString donde = partes.isEmpty() ? QString() : QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
                copiaTabla(db, QStringLiteral("VELMORIAS"), QStringLiteral("VELMORIAS"), donde, valores);
                // Only physicians whose NOVEK appears in the rows already copied to the package go
                // along.
                copiaTabla(db, QStringLiteral("Medicos"), QStringLiteral("Medicos"),
                           QStringLiteral(" WHERE e.NOVEK IN (SELECT NOVEK FROM paquete.VELMORIAS)"), {});
                // The child tables get the same condition and values, so each must have NOVEK and
                // FECHAALTA columns.
                for (const QString& h : kHijas)
                    copiaTabla(db, h, h, donde, valores);
                r.velmorias = db.scalar(QStringLiteral("SELECT COUNT(*) FROM paquete.VELMORIAS")).toInt();
                // r.unidades is the number of units picked in the list, not a count taken from the
                // copied rows.
                r.unidades = int(datos.unidades.size());
            }
            for (const QString& t : datos.tablas) {
                const QString nombre = t.toUpper();
                // Medicos has already been copied, filtered to the sent records, so it is not
                // copied a second time in full. It still counts in r.catalogos.
                if (datos.velmorias && nombre == QLatin1String("MEDICOS"))
                    continue;
                copiaTabla(db, nombre, nombre, QString(), {});
            }
            t.commit();
        }
        // The package is released before it is zipped.
        adjunto.suelta();
    }

    escribeZip(destino, paquete, entradaEnvio(clave), avance);
    // The log row is written only after the zip has been written.
    registraEnvio(db, destino, r.unidades, r.velmorias, datos.fechaIni, datos.fechaFin, r.catalogos, ahora);
    avisa(QString());
    return r;
}

QString textoResumenEnvio(const ResumenEnvio& r)
{
    // The record count is formatted with the locale's digit grouping; the catalog count is a plain
    // number.
    return QStringLiteral("El Envío se genero con la siguiente información....\n***     ***\n\nVelmorias     = ") +
           QLocale().toString(qlonglong(r.velmorias)) + QStringLiteral("\nCatálogos     = ") +
           QString::number(r.catalogos);
}

} // namespace vel::exchange
