/*
 * Builds and fills synthetic year databases for benchmarks, and supplies small timing and memory
 * helpers. Databases start as copies of the template; Generador reads the catalogues of the open
 * database once, then siguiente draws one sheet at a time that fits them, and guardaHoja writes
 * the sheet with its child rows. llena creates the physicians first and then stores sheets in
 * batched transactions. baseEnCache builds one database per sheet count under a lock file and
 * reuses it from then on, and copiaBase gives benchmarks a writable copy of it.
 */
#include "sintetico.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QFileInfo>
#include <QLockFile>
#include <stdexcept>

#include "db/fechas.h"

#include <QFile>

#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <sys/resource.h>

namespace vel::sintetico {

QString rutaPlantilla()
{
    // The environment variable wins; when it is unset or empty, the default fixed at build time is
    // used.
    const QString env = qEnvironmentVariable("VELMORIAS_TEMPLATE");
    return env.isEmpty() ? QStringLiteral(VELMORIAS_TEMPLATE_DEFAULT) : env;
}

QString copiaPlantilla(const QString& destino)
{
    // QFile::copy does not overwrite an existing file, so the old destination is removed first.
    QFile::remove(destino);
    QFile::copy(rutaPlantilla(), destino);
    // Owner read and write are set explicitly, so the copy is writable whatever the permissions of
    // its source.
    QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return destino;
}

QString copiaBase(const QString& origen, const QString& destino)
{
    QFile::remove(destino);
    // Cached databases are made read-only in baseEnCache, which is why the copy gets owner read
    // and write here.
    QFile::copy(origen, destino);
    QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return destino;
}

bool abreCopia(db::ProgramState& estado, const QString& raiz, const QString& origen)
{
    QDir(raiz).mkpath(QStringLiteral("Datos"));
    // The root is set first, then the copy goes to the path estado gives as its year database; the
    // result is true only when opening that copy succeeds.
    estado.setRaiz(raiz);
    copiaBase(origen, estado.RutaBase());
    return bool(estado.abreBase());
}

QString rutaCie10()
{
    QString carpeta = qEnvironmentVariable("VELMORIAS_SHARED_DATA");
    if (carpeta.isEmpty())
        carpeta = QStringLiteral(VELMORIAS_SHARED_DATA_DEFAULT);
    // The file name is fixed; only its folder comes from the environment or the build default.
    return QDir(carpeta).filePath(QStringLiteral("icd10-es.tsv"));
}

int cargaCie10(db::Database& db)
{
    QFile cie(rutaCie10());
    // qFatal ends the process, so callers never see a partial load from a missing file.
    if (!cie.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("No se encontró la lista CIE-10 compartida");
    QTextStream in(&cie);
    // The first line is a header and is skipped without being counted.
    in.readLine();
    int lineas = 0;
    while (!in.atEnd()) {
        const QStringList campos = in.readLine().split('\t');
        // Every data line is counted, even one with fewer than two tab-separated fields that
        // inserts nothing; INSERT OR IGNORE keeps rows whose code is already present.
        ++lineas;
        if (campos.size() >= 2)
            db.exec(QStringLiteral("INSERT OR IGNORE INTO CATCIE10 (CAUSA, NOMBRE) VALUES (?, ?)"), {campos[0], campos[1]});
    }
    return lineas;
}

double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // For an even count this is the upper of the two middle values: {1,2,3,4} gives index 2, so 3.
    return v[v.size() / 2];
}

double segundosSqlite3(const QString& archivo, const QString& guion)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    // The elapsed time includes starting the sqlite3 process, not just running the script.
    p.start(QStringLiteral("sqlite3"), {archivo, guion});
    // waitForFinished(-1) waits with no time limit; a failed start, a crash or a nonzero exit code
    // all give -1.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e9;
}

double memoriaMaximaMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux reports ru_maxrss in kilobytes, so dividing by 1024 gives MB.
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

QString carpetaCache()
{
    QString carpeta = qEnvironmentVariable("VELMORIAS_BENCH_CACHE");
    if (carpeta.isEmpty())
        carpeta = QStringLiteral(VELMORIAS_BENCH_CACHE_DEFAULT);
    QDir().mkpath(carpeta);
    return carpeta;
}

QString baseEnCache(int hojas)
{
    const QString carpeta = carpetaCache();
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("sinteticas_%1.db").arg(hojas));
    // The lock file serialises concurrent callers: a second caller blocks in lock() until the
    // builder returns and the lock is released, then finds the finished file.
    QLockFile candado(ruta + QStringLiteral(".lock"));
    candado.setStaleLockTime(0);
    candado.lock();
    // An existing file is returned at once; it is only ever created by the rename below, so it is
    // complete.
    if (QFileInfo::exists(ruta))
        return ruta;
    const QString tmp = ruta + QStringLiteral(".tmp");
    {
        db::Database db(QStringLiteral("baseEnCache"));
        if (!db.open(copiaPlantilla(tmp)))
            throw std::runtime_error("no se pudo abrir la copia de la plantilla");
        // The default Opciones are used, so every cached database of a given size holds the same
        // sheets.
        Generador(db).llena(hojas);
        db.close();
    }
    // Building into the .tmp name and renaming at the end means the final path appears only once
    // filling is done; read-only permissions keep benchmarks from changing the shared copy.
    QFile::setPermissions(tmp, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::rename(tmp, ruta);
    return ruta;
}

const QStringList& columnasVelmorias()
{
    // Must stay in step with the order of the values siguiente puts in Hoja::valores: 34 entries.
    static const QStringList cols = {
        QStringLiteral("NOVEK"), QStringLiteral("FOLIO"), QStringLiteral("CEDULARESP"), QStringLiteral("FECHAALTA"),
        QStringLiteral("PATERNO"), QStringLiteral("MATERNO"), QStringLiteral("NOMBRE"), QStringLiteral("CURP"),
        QStringLiteral("EDAD"), QStringLiteral("CVEEDAD"), QStringLiteral("SEXO"), QStringLiteral("ENTRESIDENCIA"),
        QStringLiteral("MUNRESIDENCIA"), QStringLiteral("DERHAB"), QStringLiteral("ZAFI"), QStringLiteral("ZAFI_DV"),
        QStringLiteral("TIPOVELMORIA"), QStringLiteral("MOTATE"), QStringLiteral("TIPOCAMA"), QStringLiteral("ENVIADOA"),
        QStringLiteral("MP"), QStringLiteral("CERTIFICADO"), QStringLiteral("AFECPRIN"), QStringLiteral("IRA"),
        QStringLiteral("PLANEDA"), QStringLiteral("SOBRESEDA"), QStringLiteral("FECHAINGRESO"),
        QStringLiteral("HORASESTANCIA"), QStringLiteral("MES_ESTADISTICO"), QStringLiteral("HORAINIATE"),
        QStringLiteral("MININIATE"), QStringLiteral("HORATERATE"), QStringLiteral("MINTERATE"), QStringLiteral("FEC_CREA"),
    };
    return cols;
}

void guardaHoja(db::Database& db, const Hoja& h)
{
    // Built once, on the first call, from the column list and one placeholder per column.
    static const QString insHoja = QStringLiteral("INSERT INTO VELMORIAS (%1) VALUES (%2)")
                                       .arg(columnasVelmorias().join(QLatin1Char(',')),
                                            db::placeholders(int(columnasVelmorias().size())));
    db.exec(insHoja, h.valores);
    // Child rows are keyed by the sheet's first, second and fourth values: NOVEK, FOLIO and
    // FECHAALTA.
    const QVariant novek = h.valores[0], folio = h.valores[1], alta = h.valores[3];
    // Conditions and procedures are numbered from 1 in list order; medicines and consultations
    // have no number column.
    for (int i = 0; i < h.afecciones.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO AFECCIONES (NOVEK, FOLIO, FECHAALTA, NUMAFEC, AFEC) VALUES (?,?,?,?,?)"),
                {novek, folio, alta, i + 1, h.afecciones[i]});
    for (int i = 0; i < h.procedimientos.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO PROCEDIMIENTOS (NOVEK, FOLIO, FECHAALTA, NUMPROMED, PROMED) VALUES (?,?,?,?,?)"),
                {novek, folio, alta, i + 1, h.procedimientos[i]});
    for (const QString& m : h.medicamentos)
        db.exec(QStringLiteral("INSERT INTO MEDICAMENTOS (NOVEK, FOLIO, FECHAALTA, MEDICAPRE) VALUES (?,?,?,?)"),
                {novek, folio, alta, m});
    for (const QString& c : h.interconsultas)
        db.exec(QStringLiteral("INSERT INTO INTERCONSULTAS (NOVEK, FOLIO, FECHAALTA, CEDULA) VALUES (?,?,?,?)"),
                {novek, folio, alta, c});
}

namespace {

// "025A" -> days; units H hours, D days, M months, A years.
int limiteEnDias(const QString& limite, int siFalta)
{
    const QString t = limite.trimmed().toUpper();
    if (t.size() < 2)
        return siFalta;
    bool ok = false;
    // All but the last character must be an integer; otherwise, as with fewer than two characters
    // or an unknown unit, siFalta is returned.
    const int n = t.left(t.size() - 1).toInt(&ok);
    if (!ok)
        return siFalta;
    switch (t.back().unicode()) {
    // Hours are divided down to whole days, so "048H" gives 2 and "023H" gives 0; "025A" gives 25
    // × 365 = 9125 days.
    case 'H': return n / 24;
    case 'D': return n;
    case 'M': return n * 30;
    case 'A': return n * 365;
    default: return siFalta;
    }
}

// Twenty surnames and sixteen given names; the draws use bounded(20u) and bounded(16u), so these
// counts and those bounds must change together.
const char* const kPaternos[] = {"GARCIA", "HERNANDEZ", "MARTINEZ", "LOPEZ", "GONZALEZ", "PEREZ", "RODRIGUEZ",
                                 "SANCHEZ", "RAMIREZ", "CRUZ", "FLORES", "GOMEZ", "MUÑOZ", "DIAZ", "REYES",
                                 "MORALES", "JIMENEZ", "ORTIZ", "CASTILLO", "NUÑEZ"};
const char* const kNombres[] = {"JUAN", "MARIA", "JOSE", "GUADALUPE", "LUIS", "ROSA", "CARLOS", "ANA",
                                "MIGUEL", "LETICIA", "JORGE", "PATRICIA", "PEDRO", "SOFIA", "RAUL", "ELENA"};

} // namespace

// Every catalogue query orders its rows, so the random indexes drawn from a given seed always land
// on the same entries.
Generador::Generador(db::Database& db, Opciones opciones)
    : db_(db), op_(opciones), rng_(opciones.semilla), ano_(opciones.ano.toInt())
{
    QSqlQuery q = db_.query(QStringLiteral("SELECT NOVEK FROM CATNOVEK ORDER BY NOVEK"));
    while (q.next())
        unidades_.push_back(q.value(0).toString());
    q = db_.query(QStringLiteral("SELECT EDO, MPO FROM CATMPO ORDER BY EDO, MPO"));
    while (q.next())
        lugares_.push_back({q.value(0).toString(), q.value(1).toString()});
    q = db_.query(QStringLiteral("SELECT LLAVEDER FROM CATDEREC ORDER BY LLAVEDER"));
    while (q.next())
        derechos_.push_back(q.value(0).toString());
    q = db_.query(QStringLiteral(
        "SELECT CAUSA, LSEX, LINF, LSUP, A, NO_APH FROM CATCIE10 "
        "WHERE length(CAUSA) = 4 AND coalesce(ACTUALIZAC, '') <> 'B' AND substr(CAUSA, 1, 1) NOT IN ('V','W','X','Y') "
        "AND coalesce(ERRAD, '') <> 'T' AND coalesce(TRIV, '') <> 'T' AND coalesce(NO_CBD, '') <> 'T' "
        "ORDER BY CAUSA"));
    while (q.next()) {
        const QString sexo = q.value(1).toString().trimmed();
        Causa c;
        c.codigo = q.value(0).toString();
        // Only "1" or "2" restricts the sex; anything else, blank included, means either.
        c.sexo = sexo == QLatin1String("1") || sexo == QLatin1String("2") ? sexo[0] : QLatin1Char(' ');
        c.desdeDias = limiteEnDias(q.value(2).toString(), 0);
        // A missing or unreadable lower limit becomes 0 days and an upper one 200 × 365 = 73000
        // days, so such a code fits any age.
        c.hastaDias = limiteEnDias(q.value(3).toString(), 200 * 365);
        // A code can be a principal condition only when neither of its A and NO_APH flags is 'T'
        // and it does not start with I46.
        c.principal = q.value(4).toString().trimmed() != QLatin1String("T")
                      && q.value(5).toString().trimmed() != QLatin1String("T")
                      && !c.codigo.startsWith(QLatin1String("I46"));
        causas_.push_back(c);
    }
    q = db_.query(QStringLiteral("SELECT CVE_PROC, SEXO FROM CATCIE9MC WHERE length(CVE_PROC) = 4 "
                                 "AND coalesce(CVE_EDI, '') = '' AND coalesce(CVE_EDF, '') = '' ORDER BY CVE_PROC"));
    while (q.next()) {
        const QString sexo = q.value(1).toString().trimmed();
        // A blank sex becomes ' ', which siguiente takes as fitting either sex.
        procedimientos_.push_back({q.value(0).toString(), sexo.isEmpty() ? QLatin1Char(' ') : sexo[0]});
    }
    q = db_.query(QStringLiteral("SELECT IdMedicamento FROM CatMedicamento ORDER BY IdMedicamento"));
    while (q.next())
        medicamentos_.push_back(q.value(0).toString());
    // Folios go on from the sheets already stored, so that filling a database
    // again never repeats a key.
    q = db_.query(QStringLiteral("SELECT NOVEK, MAX(CAST(FOLIO AS INTEGER)) FROM VELMORIAS GROUP BY NOVEK"));
    while (q.next())
        folios_.insert(q.value(0).toString(), q.value(1).toInt());
    // Establishments, places, entitlements and conditions are required; procedures and medicines
    // may be empty, and siguiente then leaves those lists empty.
    if (unidades_.empty() || lugares_.empty() || derechos_.empty() || causas_.empty())
        throw std::runtime_error("Los catálogos de la base no alcanzan para generar hojas");
}

void Generador::creaMedicos()
{
    for (const QString& u : unidades_) {
        QStringList cedulas;
        // Physicians already stored count towards medicosPorUnidad, so calling this again adds
        // nothing to a unit that already has enough.
        QSqlQuery q = db_.query(QStringLiteral("SELECT CEDULA FROM Medicos WHERE NOVEK = ? ORDER BY CEDULA"), {u});
        while (q.next())
            cedulas << q.value(0).toString();
        for (int i = int(cedulas.size()); i < op_.medicosPorUnidad; ++i) {
            // Draws 1000000 to 9999998, padded with leading zeros to 15 characters.
            const QString cedula = QString::number(1000000 + rng_.bounded(8999999u)).rightJustified(15, QLatin1Char('0'));
            // A repeated draw is skipped, not redrawn, and still uses up a loop turn, so a unit
            // can end with fewer than medicosPorUnidad physicians.
            if (cedulas.contains(cedula))
                continue;
            const QString nombre = QStringLiteral("DR. %1 %2").arg(QString::fromUtf8(kNombres[rng_.bounded(16u)]),
                                                                    QString::fromUtf8(kPaternos[rng_.bounded(20u)]));
            db_.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?,?,?)"), {u, cedula, nombre});
            cedulas << cedula;
        }
        medicos_.insert(u, cedulas);
    }
}

QString Generador::causaPara(QChar sexo, int dias, bool principal)
{
    // Up to 200 random draws, each checked against the patient's sex, the age in days and, when
    // asked, the principal flag; if none fits, the fixed code below is returned.
    for (int intento = 0; intento < 200; ++intento) {
        const Causa& c = uno(causas_);
        if ((c.sexo == QLatin1Char(' ') || c.sexo == sexo) && dias >= c.desdeDias && dias <= c.hastaDias
            && (!principal || c.principal))
            return c.codigo;
    }
    return QStringLiteral("R509");
}

Hoja Generador::siguiente()
{
    if (medicos_.isEmpty())
        creaMedicos();
    Hoja h;
    const QString novek = uno(unidades_);
    // QHash::operator[] starts a unit with no stored sheets at 0, so its first folio is 1.
    const int folio = ++folios_[novek];
    // Discharges fall in the statistical year: 26 December of the year before to 25 December.
    const QDate primero(ano_ - 1, 12, 26);
    // For year 2004 the range runs from 2003-12-26 to 2004-12-25, 365 days apart, and entre
    // includes both ends.
    const QDate alta = primero.addDays(entre(0, int(primero.daysTo(QDate(ano_, 12, 25)))));
    // Eight draws in ten admit on the discharge day; the rest are admitted one to three days
    // earlier.
    const QDate ingreso = rng_.bounded(10u) < 8 ? alta : alta.addDays(-entre(1, 3));

    // Age: mostly years, some babies in hours, days or months.
    QString unidad;
    int edad, dias;
    const int r = entre(0, 99);
    // r runs 0 to 99: 2% hours (counted as 0 days), 2% days, 4% months (30 days each) and 92%
    // years (365 days each).
    if (r < 2) { unidad = QStringLiteral("0"); edad = entre(1, 23); dias = 0; }
    else if (r < 4) { unidad = QStringLiteral("1"); edad = entre(1, 29); dias = edad; }
    else if (r < 8) { unidad = QStringLiteral("2"); edad = entre(1, 11); dias = edad * 30; }
    else { unidad = QStringLiteral("3"); edad = entre(1, 95); dias = edad * 365; }
    const QChar sexo = rng_.bounded(2u) ? QLatin1Char('1') : QLatin1Char('2');
    // Any age given in hours, days or months counts as under five.
    const bool menorDeCinco = unidad != QLatin1String("3") || edad < 5;

    const Lugar& lugar = uno(lugares_);
    const QStringList& medicos = medicos_[novek];
    // With no physicians for the unit a fixed identifier is used instead.
    const QString responsable = medicos.isEmpty() ? QStringLiteral("000000000000001") : medicos[entre(0, int(medicos.size()) - 1)];
    const QString tipo = QString::number(entre(1, 3));
    // One sheet in a hundred is a death, which forces destination 5 and gets a certificate number
    // below.
    const bool defuncion = rng_.bounded(100u) == 0;
    const QString enviado = defuncion ? QStringLiteral("5") : QString::number(elige({1, 2, 3, 4, 6, 7}));

    const QString principal = causaPara(sexo, dias, true);
    h.afecciones << principal;
    const int nAfec = entre(0, 3);
    for (int i = 0; i < nAfec; ++i) {
        const QString c = causaPara(sexo, dias, false);
        // Duplicate draws are dropped, so a sheet has one to four conditions, the principal always
        // first.
        if (!h.afecciones.contains(c))
            h.afecciones << c;
    }
    const int nProc = procedimientos_.empty() ? 0 : entre(0, 2);
    for (int i = 0; i < nProc; ++i) {
        const Proced& p = uno(procedimientos_);
        // Procedures that do not fit the sex are dropped rather than redrawn; repeats are kept.
        if (p.sexo == QLatin1Char(' ') || p.sexo == sexo)
            h.procedimientos << p.codigo;
    }
    if (!medicamentos_.empty()) {
        const int nMed = entre(0, 2);
        for (int i = 0; i < nMed; ++i) {
            const QString m = uno(medicamentos_);
            if (!h.medicamentos.contains(m))
                h.medicamentos << m;
        }
    }
    // A consultation is added one time in four when the unit has at least two physicians, and only
    // when the drawn physician is not the responsible one.
    if (medicos.size() > 1 && rng_.bounded(4u) == 0) {
        const QString c = medicos[entre(0, int(medicos.size()) - 1)];
        if (c != responsable)
            h.interconsultas << c;
    }

    // Compares the second and third characters as text: J189 gives "18" <= "22", so true; J449
    // gives "44", so false.
    const bool ira = menorDeCinco && principal.startsWith(QLatin1Char('J')) && principal.mid(1, 2) <= QLatin1String("22");
    const bool eda = menorDeCinco && principal.startsWith(QLatin1Char('A')) && principal.mid(1, 2) <= QLatin1String("09");
    // Times of day in minutes; on the same day the discharge comes after the admission.
    const bool mismoDia = ingreso == alta;
    // On the same day the start is at most minute 1438 so that a later end, up to 1439, always
    // exists and the stay is positive.
    const int inicio = entre(0, mismoDia ? 1438 : 1439);
    const int fin = mismoDia ? entre(inicio + 1, 1439) : entre(0, 1439);
    // Days apart times 1440 plus the difference of the times: two days apart, start 600 and end
    // 300 gives 2880 + 300 − 600 = 2580 minutes.
    const qint64 minutos = ingreso.daysTo(alta) * 1440 + fin - inicio;
    // Rounded to three decimals: 2580 minutes is 43.0 hours, 100 minutes is 1.667.
    const double horas = std::round(double(minutos) / 60.0 * 1000.0) / 1000.0;
    auto dos = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    // Reason 3 is for women only, reason 4 for those up to 18 years.
    QString motivo;
    // Type 3 leaves this value and the next column's empty.
    if (tipo != QLatin1String("3")) {
        std::vector<int> motivos = {1, 2, 9};
        if (sexo == QLatin1Char('2'))
            motivos.push_back(3);
        if (unidad != QLatin1String("3") || edad <= 18)
            motivos.push_back(4);
        motivo = QString::number(uno(motivos));
    }

    // Folio 42 is stored as "00000042"; a death certificate for 2004 starts with "04" followed by
    // seven digits.
    h.valores = {
        novek,
        QString::number(folio).rightJustified(8, QLatin1Char('0')),
        responsable,
        db::aIso(alta),
        QString::fromUtf8(kPaternos[rng_.bounded(20u)]),
        QString::fromUtf8(kPaternos[rng_.bounded(20u)]),
        QString::fromUtf8(kNombres[rng_.bounded(16u)]),
        QString(),
        edad,
        unidad,
        QString(sexo),
        lugar.edo,
        lugar.mpo,
        uno(derechos_),
        QStringLiteral("9999999999"),
        QStringLiteral("99"),
        tipo,
        motivo,
        tipo == QLatin1String("3") ? QString() : QString::number(elige({1, 2, 3, 9})),
        enviado,
        QString::number(entre(1, 2)),
        defuncion ? dos(alta.year() % 100) + QString::number(entre(1, 9999999)).rightJustified(7, QLatin1Char('0'))
                  : QStringLiteral("999999999"),
        principal,
        ira ? QString::number(entre(1, 2)) : QString(),
        eda ? QString(QChar(QLatin1Char('A').unicode() + entre(0, 2))) : QString(),
        eda ? QVariant(entre(0, 9)) : QVariant(),
        db::aIso(ingreso),
        horas,
        db::mesEstadistico(alta, ano_),
        dos(inicio / 60),
        dos(inicio % 60),
        dos(fin / 60),
        dos(fin % 60),
        db::aIso(alta.addDays(entre(0, 20))),
    };
    // Nothing is written here; guardaHoja stores the sheet.
    return h;
}

int Generador::llena(int n)
{
    {
        // Physicians are created and committed in their own transaction before any sheet refers to
        // them.
        db::Transaction t(db_);
        creaMedicos();
        t.commit();
    }
    int hechas = 0;
    while (hechas < n) {
        db::Transaction t(db_);
        // Sheets are committed in batches: n = 12000 with the default 5000 per transaction gives
        // 5000, 5000 and 2000. When n is zero or negative no sheet is stored and 0 is returned.
        const int lote = qMin(op_.hojasPorTransaccion, n - hechas);
        for (int i = 0; i < lote; ++i)
            guardaHoja(db_, siguiente());
        t.commit();
        hechas += lote;
    }
    return hechas;
}

} // namespace vel::sintetico
