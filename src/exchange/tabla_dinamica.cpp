/*
 * Produces the pivot-table export in two stages. The first is a work database in Datos that holds
 * copies of the catalogues plus flattened tables of sheets, conditions, procedures and
 * consultations. The second is a workbook in the data root, which escribeLibroPivotes builds from
 * that database. GeneraTablaDinamica runs everything inside correExportacion, which points
 * trabajo_ at a progress guard and turns any exception into a Desenlace whose message comes from
 * textoDeError. The order is: clear leftovers, check both destinations, revisaLimites, build the
 * work database, then the workbook. Both files are written under temporary names. AdjuntoTrabajo,
 * ErrorExportacion and correExportacion are also used by TablaCompleta.
 */
#include "exchange/tabla_dinamica.h"

#include "db/database.h"
#include "db/program_state.h"
#include "files/reemplazo.h"
#include "exchange/intercambio.h"
#include "exchange/pivote.h"
#include "exchange/xlsx_libro.h"
#include "ui/idioma.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <optional>

namespace vel::exchange {

namespace {

const QString kTitulo = QStringLiteral("Herramientas Velmorias");
// The work database lives in Datos and the workbook in the data root (rutaTrabajo, rutaLibro);
// patrones() derives the leftover patterns from both names.
const QString kArchivoTrabajo = QStringLiteral("DinamicaVelmorias.db");
const QString kArchivoLibro = QStringLiteral("TablaDinamicaVelmorias.xlsx");

// Catalogue copies of the work database, in the order they are made.
const QStringList& catalogosCopiados()
{
    // Built once, on first call. Each name is copied whole into the work database under the same
    // name, and revisaLimites refuses the export if any of them is missing from the year database.
    static const QStringList l = {
        QStringLiteral("CatNovek"),     QStringLiteral("Medicos"),        QStringLiteral("CatLocal"),
        QStringLiteral("CatMpo"),       QStringLiteral("CatEstados"),     QStringLiteral("CatJurisd"),
        QStringLiteral("CatTipoEdad"),  QStringLiteral("CatSexo"),        QStringLiteral("CatDerec"),
        QStringLiteral("CatTipoCama"),  QStringLiteral("CatTipoVelmoria"), QStringLiteral("CatMotAtencionVel"),
        QStringLiteral("CATCIE10"),     QStringLiteral("CatTipoAccid"),   QStringLiteral("CatLugarAcc"),
        QStringLiteral("CATCIE9MC"),    QStringLiteral("CatMeses"),       QStringLiteral("CatMedicamento"),
        QStringLiteral("CatEnviado"),   QStringLiteral("CatSiNo"),        QStringLiteral("CatIRA"),
    };
    return l;
}

// SQLite does not cut text to the char(n) lengths declared here, so lengths are kept only by the
// substr calls in insercionVelmorias. That insert has no column list, so its select items must
// stay in exactly this column order.
const char* const kVelmoriasDat =
    "CREATE TABLE din.VELMORIAS_DAT (NOVEK char(11), UNIDAD char(100), EDO_ATEN_COD char(2), "
    "EDO_ATEN char(55), JUR_ATEN_COD char(3), JUR_ATEN char(50), MPO_ATEN_COD char(3), MPO_ATEN char(60), "
    "LOC_ATEN_COD char(4), LOC_ATEN char(60), FOLIO char(8), FECHAALTA DATE, CEDULARESP char(15), "
    "NOMBRE_MEDICO_RESPONSABLE char(50), EDAD INTEGER, CVEEDAD char(10), GPO_QUIN char(10), SEXO char(10), "
    "EDO_RESIDE_COD char(2), EDO_RESIDE char(55), MUN_RESIDE_COD char(3), MUN_RESIDE char(55), "
    "DERHAB char(20), TIPOVELMORIA char(30), MOTATE char(30), TIPOCAMA char(20), ENVIADOA char(25), "
    "MP char(10), AFECPRIN_COD char(4), AFECPRIN char(155), IRA char(30), EDA_PLAN char(20), "
    "EDA_SOBRES BYTE, HORASESTANCIA DOUBLE, MES_ESTADISTICO BYTE, MES char(10), CONTADOR BYTE, "
    "MORVEL char(2))";

// The age band of a sheet by its unit's description (u) and its raw unit code
// (k). An age not recorded (99 in hours, days, months or the not-specified
// unit; 999 in years or the not-specified unit) is 'NE', never a band.
QString bandaEdad(const QString& u, const QString& k)
{
    // The WHENs are tried in order, so the not-recorded codes win over the zero and unit tests.
    // For example, EDAD 99 in 'MESES' gives 'NE', 0 in any unit except the not-specified one gives
    // '< A 1', 5 in 'DIAS' gives '< A 1', and 30 in 'AÑOS' gives '25 A 44'. A unit whose
    // description is missing or unlisted falls to ' ' unless EDAD is 0, and a NULL age gives 'NE'
    // only in 'AÑOS'.
    return QStringLiteral(
               "CASE"
               " WHEN (%1 IN ('HORAS','DIAS','MESES') OR %2 = '9') AND E.EDAD = 99 THEN 'NE'"
               " WHEN (%1 = 'AÑOS' OR %2 = '9') AND E.EDAD = 999 THEN 'NE'"
               " WHEN E.EDAD = 0 THEN '< A 1'"
               " WHEN %1 IN ('HORAS','DIAS','MESES') THEN '< A 1'"
               " WHEN %1 = 'AÑOS' AND E.EDAD BETWEEN 1 AND 4 THEN '01 A 04'"
               " WHEN %1 = 'AÑOS' AND E.EDAD BETWEEN 5 AND 14 THEN '05 A 14'"
               " WHEN %1 = 'AÑOS' AND E.EDAD BETWEEN 15 AND 24 THEN '15 A 24'"
               " WHEN %1 = 'AÑOS' AND E.EDAD BETWEEN 25 AND 44 THEN '25 A 44'"
               " WHEN %1 = 'AÑOS' AND E.EDAD BETWEEN 45 AND 64 THEN '45 A 64'"
               " WHEN %1 = 'AÑOS' AND E.EDAD > 64 THEN '65 Y MAS'"
               " WHEN %1 = 'AÑOS' AND E.EDAD IS NULL THEN 'NE'"
               " ELSE ' ' END")
        .arg(u, k);
}

// One set-based insert with the descriptions joined in. Codes missing from
// their catalogue give what the described column has always shown: empty for
// code-dash-description and description-only columns, the code and one blank
// for the code-blank-description ones.
QString insercionVelmorias()
{
    // The unit's description, cut to ten characters, is both the CVEEDAD column and the u that
    // bandaEdad compares for equality. Only a description that is exactly 'HORAS', 'DIAS', 'MESES'
    // or 'AÑOS' after the cut selects its bands.
    const QString unidadEdad = QStringLiteral("substr(TE.DESCRIP,1,10)");
    // This statement reads temp.MEDRESP, which generaBaseTrabajo creates just before it and drops
    // just after. The responsible physician's name is cut to 30 characters after the "licence-"
    // prefix. CONTADOR is the literal 1 on every row. The closing CASE gives 'Si' when the
    // principal condition, a listed condition or a procedure is marked MORVEL 'T' in its
    // catalogue. Every join is a LEFT JOIN, so each sheet yields exactly one row as long as each
    // catalogue key matches at most one catalogue row.
    return QStringLiteral(
               "INSERT INTO din.VELMORIAS_DAT SELECT "
               "E.NOVEK, substr(C.DESCUNIDAD,1,40), C.CEDOCVE, "
               "C.CEDOCVE || '-' || EA.DESCRIP, C.CJURCVE, C.CJURCVE || '-' || JA.DESCRIP, "
               "C.CMPOCVE, C.CMPOCVE || '-' || MA.DESCRIP, C.CLOCCVE, C.CLOCCVE || '-' || LA.DESCRIP, "
               "E.FOLIO, E.FECHAALTA, E.CEDULARESP, "
               "E.CEDULARESP || '-' || substr((SELECT R.NOMBREMED FROM temp.MEDRESP AS R "
               "  WHERE R.CED = trim(E.CEDULARESP) AND R.NOVEK = coalesce("
               "    (SELECT S.NOVEK FROM temp.MEDRESP AS S WHERE S.CED = trim(E.CEDULARESP) AND S.NOVEK = E.NOVEK),"
               "    (SELECT min(S.NOVEK) FROM temp.MEDRESP AS S WHERE S.CED = trim(E.CEDULARESP))) LIMIT 1),1,30), "
               "E.EDAD, %1, %2, substr(SX.DESCRIP,1,10), "
               "E.ENTRESIDENCIA, E.ENTRESIDENCIA || '-' || ER.DESCRIP, "
               "E.MUNRESIDENCIA, E.MUNRESIDENCIA || '-' || MR.DESCRIP, "
               "substr(DH.DESCRIP,1,20), substr(TV.DESCRIP,1,30), substr(MT.DESCRIP,1,30), "
               "substr(TC.DESTIPOCAMA,1,20), "
               "coalesce(trim(E.ENVIADOA),'') || ' ' || coalesce(substr(EN.DESCRIP,1,20),''), "
               "coalesce(trim(E.MP),'') || ' ' || coalesce(substr(SN.DESCRIP,1,5),''), "
               "E.AFECPRIN, coalesce(E.AFECPRIN,'') || ' ' || coalesce(substr(CI.NOMBRE,1,150),''), "
               "coalesce(trim(E.IRA),'') || ' ' || coalesce(substr(IR.DESCRIP,1,20),''), "
               "E.PLANEDA, E.SOBRESEDA, E.HORASESTANCIA, E.MES_ESTADISTICO, MS.MES, 1, "
               "CASE WHEN CI.MORVEL = 'T'"
               "  OR EXISTS (SELECT 1 FROM main.AFECCIONES AS A JOIN main.CATCIE10 AS X ON X.CAUSA = A.AFEC"
               "    WHERE A.NOVEK = E.NOVEK AND A.FOLIO = E.FOLIO AND A.FECHAALTA = E.FECHAALTA AND X.MORVEL = 'T')"
               "  OR EXISTS (SELECT 1 FROM main.PROCEDIMIENTOS AS P JOIN main.CATCIE9MC AS X ON X.CVE_PROC = P.PROMED"
               "    WHERE P.NOVEK = E.NOVEK AND P.FOLIO = E.FOLIO AND P.FECHAALTA = E.FECHAALTA AND X.MORVEL = 'T')"
               " THEN 'Si' ELSE 'No' END "
               "FROM main.VELMORIAS AS E "
               "LEFT JOIN main.CATNOVEK AS C ON E.NOVEK = C.NOVEK "
               "LEFT JOIN main.CATLOCAL AS LA ON C.CEDOCVE = LA.EDO AND C.CMPOCVE = LA.MPO AND C.CLOCCVE = LA.LOC "
               "LEFT JOIN main.CATMPO AS MA ON C.CEDOCVE = MA.EDO AND C.CMPOCVE = MA.MPO "
               "LEFT JOIN main.CATJURISD AS JA ON C.CEDOCVE = JA.EDO AND C.CJURCVE = JA.JUR "
               "LEFT JOIN main.CATESTADOS AS EA ON C.CEDOCVE = EA.EDO "
               "LEFT JOIN main.CATESTADOS AS ER ON E.ENTRESIDENCIA = ER.EDO "
               "LEFT JOIN main.CATMPO AS MR ON E.ENTRESIDENCIA = MR.EDO AND E.MUNRESIDENCIA = MR.MPO "
               "LEFT JOIN main.CatTipoEdad AS TE ON trim(E.CVEEDAD) = trim(TE.IdTipoEdad) "
               "LEFT JOIN main.CatSexo AS SX ON trim(E.SEXO) = trim(SX.IdSexo) "
               "LEFT JOIN main.CATDEREC AS DH ON trim(E.DERHAB) = trim(DH.LLAVEDER) "
               "LEFT JOIN main.CatTipoVelmoria AS TV ON trim(E.TIPOVELMORIA) = trim(TV.IDTipoVelmoria) "
               "LEFT JOIN main.CatMotAtencionVel AS MT ON trim(E.MOTATE) = trim(MT.IDMotAte) "
               "LEFT JOIN main.CATTIPOCAMA AS TC ON trim(E.TIPOCAMA) = trim(TC.IDTIPOCAMA) "
               "LEFT JOIN main.CATCIE10 AS CI ON E.AFECPRIN = CI.CAUSA "
               "LEFT JOIN main.CatEnviado AS EN ON trim(E.ENVIADOA) = trim(EN.IDEnviado) "
               "LEFT JOIN main.CatSiNo AS SN ON trim(E.MP) = trim(SN.IDSiNo) "
               "LEFT JOIN main.CatIRA AS IR ON trim(E.IRA) = trim(IR.IDIRA) "
               "LEFT JOIN main.CatMeses AS MS ON E.MES_ESTADISTICO = MS.IDMes")
        .arg(unidadEdad, bandaEdad(unidadEdad, QStringLiteral("trim(E.CVEEDAD)")));
}

} // namespace

// The file path goes in as a bound parameter, but the alias is pasted into the SQL, so it must be
// a plain identifier.
AdjuntoTrabajo::AdjuntoTrabajo(db::Database& db, const QString& ruta, const QString& alias) : db_(db), alias_(alias)
{
    db_.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias), {ruta});
}

AdjuntoTrabajo::~AdjuntoTrabajo()
{
    // A DETACH error is swallowed because the destructor must not throw, and it may be running
    // while an exception is already unwinding. In that case the file stays attached.
    try {
        db_.exec(QStringLiteral("DETACH DATABASE %1").arg(alias_));
    } catch (...) {
    }
}

// mensaje() returns the QString as given, and what() carries its UTF-8 form for generic
// std::exception handlers.
ErrorExportacion::ErrorExportacion(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje)
{
}

QString textoDeError(const std::exception& e, const QStringList& archivos, const QString& enCurso)
{
    // The message is chosen by the exception's dynamic type. Anything not listed falls back to
    // what(), read as UTF-8.
    QString texto;
    if (auto* d = dynamic_cast<const db::DbError*>(&e))
        texto = causaMotor(*d);
    else if (auto* a = dynamic_cast<const files::ErrorArchivo*>(&e))
        texto = a->mensaje();
    else if (auto* x = dynamic_cast<const ErrorXlsx*>(&e))
        texto = x->mensaje();
    else if (auto* x = dynamic_cast<const ErrorExportacion*>(&e))
        texto = x->mensaje();
    else
        texto = QString::fromUtf8(e.what());
    // The clerk chose, or was told of, the file; its temporary is ours.
    for (const QString& archivo : archivos) {
        // Each file is matched in both its '/' form and its native form, escaped for the regex.
        // Any temporary-name form of it is rewritten to the file's native name, so the clerk reads
        // the name they chose or were told.
        const QString nativo = QDir::toNativeSeparators(archivo);
        for (const QString& forma : {archivo, nativo})
            texto.replace(QRegularExpression(files::patronTemporal(QRegularExpression::escape(forma))), nativo);
    }
    const QString nativo = QDir::toNativeSeparators(enCurso);
    // The prefix is added only for engine and workbook errors whose text does not already name the
    // file in progress. File errors and ErrorExportacion keep their own wording.
    if (!enCurso.isEmpty() && !texto.contains(nativo)
        && (dynamic_cast<const db::DbError*>(&e) || dynamic_cast<const ErrorXlsx*>(&e)))
        texto = QStringLiteral("No se pudo generar el archivo %1: %2").arg(nativo, texto);
    // The finished text passes through files::conAnterior together with the file in progress.
    return files::conAnterior(texto, enCurso);
}

// Runs trabajo under a TrabajoLargo that watches the year connection. The guard is published
// through enCurso so the exporter's avanza and avisa can report progress; enCurso is cleared
// before each return.
Desenlace correExportacion(db::ProgramState& estado, const QString& texto, ui::TrabajoLargo*& enCurso,
                           const std::function<void()>& trabajo, const QStringList& archivos,
                           const QString& archivoEnCurso)
{
    Desenlace d;
    // The guard lives on this stack frame, so enCurso must not be used after this function
    // returns.
    ui::TrabajoLargo guarda(estado, texto);
    enCurso = &guarda;
    guarda.vigila(estado.cnBase);
    try {
        trabajo();
        d.ok = true;
    } catch (const ui::TrabajoCancelado&) {
        d.cancelado = true;
    } catch (const std::exception& e) {
        // Any other error thrown after the guard was cancelled is also reported as a cancel,
        // though d.error is still filled in.
        d.cancelado = guarda.cancelado();
        d.error = textoDeError(e, archivos, archivoEnCurso);
    }
    enCurso = nullptr;
    return d;
}

QString mensajeDemasiadosRenglones()
{
    return QStringLiteral("El año tiene más renglones de los que caben en una hoja de cálculo (1,048,575); "
                          "no se generó el archivo.");
}

TablaDinamica::TablaDinamica(db::ProgramState& estado, ui::Prompter& prompter)
    : estado_(estado), prompter_(prompter), limite_(LibroXlsx::kMaxRenglonesDatos)
{
}

QString TablaDinamica::rutaTrabajo() const
{
    // Unlike the workbook, the work file sits in Datos, so GeneraTablaDinamica clears leftovers in
    // both folders.
    return QDir(estado_.RutaDatos()).filePath(kArchivoTrabajo);
}

QString TablaDinamica::rutaLibro() const
{
    return QDir(estado_.raiz()).filePath(kArchivoLibro);
}

QStringList TablaDinamica::patrones()
{
    return patronesTemporalesDe({kArchivoTrabajo, kArchivoLibro});
}

void TablaDinamica::avisa(const QString& texto)
{
    // Outside a run, when there is no guard, the text goes to the status line only.
    if (!trabajo_) {
        estado_.setMensaje(texto);
        return;
    }
    // Each step is also a moment to stop.
    trabajo_->texto(texto);
    trabajo_->revisa(0);
}

QString TablaDinamica::lineaCreacion(const QDateTime& momento) const
{
    // The program's locale stands for the office machines' regional settings.
    const QLocale l;
    // The long time without its time zone, as the clock shows it.
    QString hora = l.timeFormat(QLocale::LongFormat);
    // Removes each whole word made only of 't' (Qt's time-zone field) together with the spaces
    // before it; for example, "h:mm:ss AP t" becomes "h:mm:ss AP".
    hora.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    // The result reads "*KESTROVA <year> Creado el : <short date> <time>", with the date in
    // ui::fechaCorta's form and the time in the locale's long format without a zone.
    return QStringLiteral("*KESTROVA ") + estado_.AnoActual + QStringLiteral(" Creado el : ")
        + ui::fechaCorta(momento.date()) + QLatin1Char(' ')
        + l.toString(momento.time(), hora.trimmed());
}

void TablaDinamica::revisaLimites()
{
    db::Database& db = estado_.cnBase;
    // Runs before any file is made, so a year database missing a catalogue or a data table is
    // refused with that table's name.
    for (const QString& t : catalogosCopiados()
                                + QStringList{QStringLiteral("VELMORIAS"), QStringLiteral("AFECCIONES"),
                                              QStringLiteral("PROCEDIMIENTOS"), QStringLiteral("INTERCONSULTAS")})
        if (!db.hasTable(t))
            throw ErrorExportacion(
                QStringLiteral("La base de datos del año no tiene la tabla %1; no se generó el archivo.").arg(t));
    // Child rows count only when they join a sheet on NOVEK, FOLIO and FECHAALTA, so rows whose
    // sheet is missing are left out.
    const auto cuenta = [&](const char* hijos) {
        return db
            .scalar(QStringLiteral("SELECT count(*) FROM %1 AS H JOIN VELMORIAS AS E ON H.NOVEK = E.NOVEK "
                                   "AND H.FOLIO = E.FOLIO AND H.FECHAALTA = E.FECHAALTA")
                        .arg(QLatin1String(hijos)))
            .toLongLong();
    };
    const qint64 hojas = db.scalar(QStringLiteral("SELECT count(*) FROM VELMORIAS")).toLongLong();
    const qint64 procedimientos = cuenta("PROCEDIMIENTOS");
    const qint64 interconsultas = cuenta("INTERCONSULTAS");
    // Each of the three counts is checked on its own against limite_; conditions are not counted.
    if (hojas > limite_ || procedimientos > limite_ || interconsultas > limite_)
        throw ErrorExportacion(mensajeDemasiadosRenglones());
    // This sum is the total that generaLibro reports progress against. For example, 1000 sheets,
    // 2500 procedures and 300 consultations give 3800.
    renglonesLibro_ = hojas + procedimientos + interconsultas;
}

void TablaDinamica::generaBaseTrabajo(const QString& ruta)
{
    db::Database& db = estado_.cnBase;
    {
        // The inner scope closes the transaction and detaches din before the file is synced.
        AdjuntoTrabajo adjunto(db, ruta, QStringLiteral("din"));
        // The file is synced once as a whole before it is renamed into place.
        db.exec(QStringLiteral("PRAGMA din.synchronous = OFF"));
        // With the journal off, a failed build leaves an unusable file. That file is only ever the
        // temporary path passed in here.
        db.exec(QStringLiteral("PRAGMA din.journal_mode = OFF"));
        // Everything from the catalogue copies to the last insert is written in this single
        // transaction.
        db::Transaction tx(db);

        prompter_.beep();
        avisa(QStringLiteral("TRANSFIRIENDO CATALOGOS"));
        // CREATE TABLE AS copies the columns and rows but no keys or indexes. Each catalogue keeps
        // its own name, quoted.
        for (const QString& t : catalogosCopiados())
            db.exec(QStringLiteral("CREATE TABLE din.%1 AS SELECT * FROM main.%1").arg(db::quoteIdentifier(t)));

        db.exec(QString::fromLatin1(kVelmoriasDat));
        db.exec(QStringLiteral("CREATE TABLE din.AFECCIONES_DAT (NOVEK char(11), FOLIO char(8), FECHAALTA DATE, "
                               "Afec char(4), NumAfec int)"));
        db.exec(QStringLiteral("CREATE TABLE din.PROCEDIMIENTOS_DAT (NOVEK char(11), FOLIO char(8), "
                               "FECHAALTA DATE, PROMED_COD char(4), PROMED char(255), TIPO char(20), "
                               "CONTADOR BYTE)"));
        db.exec(QStringLiteral("CREATE TABLE din.INTERCONSULTAS_DAT (NOVEK char(11), FOLIO char(8), "
                               "FECHAALTA DATE, CEDULA_COD char(15), NOMBRE_MEDICO char(255), CONTADOR BYTE)"));

        prompter_.beep();
        avisa(QStringLiteral("GENERANDO TABLA DINAMICA DE VELMORIAS"));
        // The responsible physician is looked up by trimmed licence number in
        // any unit; the sheet's own unit wins, then the lowest unit code.
        db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.MEDRESP"));
        // With NOCASE, the licence and unit comparisons in insercionVelmorias ignore case, and the
        // index on (CED, NOVEK) serves both lookups made per sheet.
        db.exec(QStringLiteral("CREATE TEMP TABLE MEDRESP (CED TEXT COLLATE NOCASE, NOVEK TEXT COLLATE NOCASE, "
                               "NOMBREMED TEXT)"));
        // The licence is trimmed once here, so each sheet's lookup compares only its own trimmed
        // value.
        db.exec(QStringLiteral("INSERT INTO temp.MEDRESP SELECT trim(CEDULA), NOVEK, NOMBREMED FROM main.Medicos"));
        db.exec(QStringLiteral("CREATE INDEX temp.IX_MEDRESP ON MEDRESP (CED, NOVEK)"));
        db.exec(insercionVelmorias());
        db.exec(QStringLiteral("DROP TABLE temp.MEDRESP"));
        // Conditions are copied as they stand, without descriptions. For procedures, any catalogue
        // kind other than 'T' or 'Q' becomes DIAGNOSTICO.
        db.exec(QStringLiteral("INSERT INTO din.AFECCIONES_DAT SELECT NOVEK, FOLIO, FECHAALTA, AFEC, NUMAFEC "
                               "FROM main.AFECCIONES"));
        // Procedure kinds in words; a code missing from the catalogue keeps an
        // empty description and kind.
        db.exec(QStringLiteral(
            "INSERT INTO din.PROCEDIMIENTOS_DAT SELECT E.NOVEK, E.FOLIO, E.FECHAALTA, E.PROMED, "
            "E.PROMED || '-' || C.DESCRIP, "
            "CASE WHEN C.PROCED IS NULL THEN NULL WHEN C.PROCED = 'T' THEN 'TERAPEUTICO' "
            "WHEN C.PROCED = 'Q' THEN 'QUIRURGICO' ELSE 'DIAGNOSTICO' END, 1 "
            "FROM main.PROCEDIMIENTOS AS E LEFT JOIN main.CATCIE9MC AS C ON E.PROMED = C.CVE_PROC"));
        // A consulting physician is named only from the physicians of the sheet's own unit.
        db.exec(QStringLiteral(
            "INSERT INTO din.INTERCONSULTAS_DAT SELECT E.NOVEK, E.FOLIO, E.FECHAALTA, E.CEDULA, "
            "(SELECT M.NOMBREMED FROM main.Medicos AS M WHERE M.NOVEK = E.NOVEK AND trim(M.CEDULA) = trim(E.CEDULA) "
            " ORDER BY M.CEDULA LIMIT 1), 1 FROM main.INTERCONSULTAS AS E"));

        // The workbook's queries join the child rows to their sheet.
        db.exec(QStringLiteral("CREATE INDEX din.IX_VELMORIAS_DAT_HOJA ON VELMORIAS_DAT (NOVEK, FOLIO, FECHAALTA)"));

        // These two steps write nothing; they only beep and announce, and each avisa is one more
        // point where a cancel can stop the run before the commit.
        prompter_.beep();
        avisa(QStringLiteral("GENERANDO DESCRIPCIONES EN VELMORIAS"));
        prompter_.beep();
        avisa(QStringLiteral("AGRUPANDO VELMORIAS POR GRUPO QUINQUENAL"));
        tx.commit();
    }
    // Synced once as a whole after the detach, because synchronous was off for din.
    files::sincronizaArchivo(ruta);
}

void TablaDinamica::generaLibro(const QString& rutaBaseTrabajo, const QString& ruta)
{
    // A separate connection on the finished work file, apart from the year connection. Any failure
    // to open it is reported with the file's native path.
    db::Database w(QStringLiteral("DinamicaVelmorias"));
    const db::OpenResult r = w.openPlain(rutaBaseTrabajo);
    if (!r)
        throw ErrorExportacion(QStringLiteral("No se pudo abrir %1: %2")
                                   .arg(QDir::toNativeSeparators(rutaBaseTrabajo), r.detail));
    // The work file is read straight through several times: map it.
    w.scalar(QStringLiteral("PRAGMA mmap_size = 268435456"));
    // 268435456 bytes is 256 MiB of the file mapped. A negative cache_size is in KiB, so -65536
    // gives 64 MiB of page cache.
    w.scalar(QStringLiteral("PRAGMA cache_size = -65536"));
    // These stay empty without a progress window. hechos is shared by vigia and the statement
    // watch, so the watch reports the last row count the workbook gave.
    std::function<void(qint64)> vigia;
    std::function<void()> etapa;
    std::function<void()> espera;
    qint64 hechos = 0;
    std::optional<db::VigilaSentencias> vigilaTrabajo;
    if (trabajo_) {
        vigia = [this, &hechos](qint64 renglones) {
            hechos = renglones;
            trabajo_->revisa(renglones, renglonesLibro_);
        };
        etapa = [this] { trabajo_->texto(QStringLiteral("COMPRIMIENDO TABLA DINAMICA DE VELMORIAS.............")); };
        espera = [this] { trabajo_->revisa(0, 0); };
        // Each pivot's counts are one long statement on the work file: it
        // keeps the screen painted and stops at "Cancelar" too.
        vigilaTrabajo.emplace(w, [this, &hechos] { return !trabajo_->avanza(hechos, renglonesLibro_); });
    }
    // The creation line uses momento_ when it is set, otherwise the current moment.
    escribeLibroPivotes(w, ruta, rutaLibro(),
                        lineaCreacion(momento_.isValid() ? momento_ : QDateTime::currentDateTime()), vigia, etapa,
                        espera);
    // The watch is removed before the connection it watches closes. On an exception the optional
    // is also destroyed first, because it is declared after w.
    vigilaTrabajo.reset();
    w.close();
}

bool TablaDinamica::GeneraTablaDinamica()
{
    // Names the file being made, for error messages: the work database until the workbook starts,
    // then the workbook. The lambda changes it by reference.
    QString enCurso = rutaTrabajo();
    const Desenlace d = correExportacion(
        estado_, QStringLiteral("Preparando información para la generación de la tabla dinámica de Velmorias............."),
        trabajo_,
        [this, &enCurso] {
            // A run killed before its end left its work files.
            limpiaTemporales(estado_.RutaDatos(), patrones());
            // Each file lives in its own folder, so leftovers are cleared in both.
            limpiaTemporales(estado_.raiz(), patrones());
            // A folder that cannot take either file is refused before the
            // year is read.
            files::revisaDestino(rutaTrabajo());
            files::revisaDestino(rutaLibro());
            revisaLimites();
            // Both files are made under temporary names; the old ones are
            // replaced only once both are complete.
            files::ReemplazoSeguro trabajoBase(rutaTrabajo());
            // The workbook is built from this temporary, before it is renamed into place.
            generaBaseTrabajo(trabajoBase.rutaTemporal());
            avisa(QStringLiteral("GENERANDO TABLA DINAMICA DE VELMORIAS............."));
            enCurso = rutaLibro();
            files::ReemplazoSeguro libro(rutaLibro());
            generaLibro(trabajoBase.rutaTemporal(), libro.rutaTemporal());
            // trabajo_ is set by correExportacion for the whole call, so it is not null here.
            trabajo_->revisa(0);
            // The workbook is confirmed first, then the work database. Any exception before this
            // point leaves both old files untouched.
            libro.confirma();
            trabajoBase.confirma();
        },
        {rutaTrabajo(), rutaLibro()}, enCurso);
    // A cancel gives a status message only, with no box.
    if (d.cancelado) {
        estado_.setMensaje(QStringLiteral("Tabla dinámica cancelada....."));
        return false;
    }
    if (!d.ok) {
        // The status line is cleared before the error box, so no stage text is left on screen.
        estado_.setMensaje(QString());
        prompter_.error(d.error, kTitulo);
        return false;
    }
    prompter_.beep();
    estado_.setMensaje(QStringLiteral("Listo....."));
    prompter_.aviso(QStringLiteral("La Tabla Dinámica de Velmorias, puede revisarla en la siguiente dirección: ")
                        + QDir::toNativeSeparators(rutaLibro()),
                    kTitulo, ui::Prompter::Icono::Informacion);
    return true;
}

} // namespace vel::exchange
