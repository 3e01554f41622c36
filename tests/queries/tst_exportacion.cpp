#include "celdas_xlsx.h"
#include "descriptores.h"
#include "enlace_puntos.h"
#include "fixture.h"
#include "registro_avance.h"
#include "files/empaque.h"
#include "files/reemplazo.h"
#include "queries/escritor_xlsx.h"
#include "queries/exportacion.h"
#include "queries/genconsul.h"
#include "queries/servicios.h"
#include "support_hojas.h"
#include "ui/idioma.h"
#include "xlsx_lectura.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QXmlStreamReader>
#include <QtTest>

#include <optional>
#include <unistd.h>

using namespace vel;
using namespace vel::queries;

namespace {
QStringList sobrantes(const QString& carpeta)
{
    return QDir(carpeta).entryList({QStringLiteral("*.tmp"), QStringLiteral("*-wal"), QStringLiteral("*-journal")},
                                   QDir::Files | QDir::Hidden);
}

QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// The readers' view of GENCONSUL: text values, nulls empty, dates ISO.
QVector<QStringList> esperado(db::Database& db, bool recortaDerecha)
{
    const db::RowSet r = db.rows(QStringLiteral("SELECT * FROM temp.GENCONSUL ORDER BY rowid"));
    QVector<QStringList> v;
    for (int i = 0; i < r.size(); ++i) {
        QStringList f;
        for (int c = 0; c < r.columns.size(); ++c) {
            QString t = r.value(i, c).isNull() ? QString() : r.text(i, c);
            if (recortaDerecha)
                while (t.endsWith(QLatin1Char(' ')))
                    t.chop(1);
            f << t;
        }
        v << f;
    }
    return v;
}

QVector<QStringList> filasJson(const QJsonArray& a)
{
    QVector<QStringList> v;
    for (const auto& fila : a) {
        QStringList f;
        for (const auto& x : fila.toArray())
            f << x.toString();
        v << f;
    }
    return v;
}
} // namespace

class TstExportacion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        fx_ = std::make_unique<test::Fixture>();
        test::siembraHojas(fx_->db());
        PeticionConsulta p;
        p.campos = {QStringLiteral("EDAD"), QStringLiteral("PATERNO"), QStringLiteral("CURP"),
                    QStringLiteral("FECHAINGRESO"), QStringLiteral("MES_ESTADISTICO"), QStringLiteral("MEDICAPRE")};
        p.campoCondicion = QStringLiteral("U.EDAD");
        p.operador = QStringLiteral(">=");
        p.valor = QStringLiteral("0");
        QCOMPARE(int(GeneradorConsulta(fx_->db()).ejecuta(p).estado), int(ResultadoConsulta::Estado::Hecho));
        carpeta_ = QDir(fx_->raiz()).filePath(QStringLiteral("Exportes d'Año"));
        QDir().mkpath(carpeta_);
    }
    void cleanup() { fx_.reset(); }

    void nombresDbase_data()
    {
        QTest::addColumn<QStringList>("entrada");
        QTest::addColumn<QStringList>("salida");
        QTest::addRow("trailing number kept") << QStringList{"MEDICAPRE01", "MEDICAPRE06"}
                                              << QStringList{"MEDICAPR01", "MEDICAPR06"};
        QTest::addRow("short stays") << QStringList{"FOLIO", "AFEC01"} << QStringList{"FOLIO", "AFEC01"};
        QTest::addRow("long cut") << QStringList{"MES_ESTADISTICO", "HORASESTANCIA"} << QStringList{"MES_ESTADI", "HORASESTAN"};
        QTest::addRow("unique") << QStringList{"ENTRESIDENCIAX", "ENTRESIDENCIAY"} << QStringList{"ENTRESIDEN", "ENTRESIDE1"};
    }
    void nombresDbase()
    {
        QFETCH(QStringList, entrada);
        QFETCH(QStringList, salida);
        QCOMPARE(queries::nombresDbase(entrada), salida);
    }

    void sqlite()
    {
        const QString destino = QDir(carpeta_).filePath(QStringLiteral("datos.db"));
        ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato::SQLite, destino);
        QVERIFY(sobrantes(carpeta_).isEmpty());
        // The sqlite3 command-line program reads it back.
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-json"), destino,
                                            QStringLiteral("SELECT * FROM \"datos\" ORDER BY rowid")});
        QVERIFY(p.waitForFinished(30000));
        if (p.error() == QProcess::FailedToStart)
            QSKIP("sqlite3 is not installed");
        const QJsonArray a = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
        const QVector<QStringList> esp = esperado(fx_->db(), false);
        QCOMPARE(a.size(), esp.size());
        const QStringList cols = fx_->db().columns(QStringLiteral("GENCONSUL"));
        for (int i = 0; i < a.size(); ++i) {
            const QJsonObject o = a[i].toObject();
            QCOMPARE(o.keys().size(), cols.size());
            for (int c = 0; c < cols.size(); ++c) {
                const QJsonValue v = o.value(cols[c]);
                const QString t = v.isNull() ? QString() : v.isDouble() ? QString::number(v.toInteger()) : v.toString();
                QCOMPARE(t, esp[i][c]);
            }
        }
        QCOMPARE(a[0].toObject().value(QStringLiteral("CURP")).toString(), QStringLiteral("0012"));
    }

    void hojaDeCalculo()
    {
        const QString destino = QDir(carpeta_).filePath(QStringLiteral("resultado.xlsx"));
        ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato::Hoja, destino);
        QVERIFY(sobrantes(carpeta_).isEmpty());
        const QJsonObject o = lee(QStringLiteral("xlsx"), destino);
        QCOMPARE(o.value(QStringLiteral("sheets")).toArray().size(), 1);
        QCOMPARE(o.value(QStringLiteral("sheets")).toArray()[0].toString(), QStringLiteral("ExcelTabla"));
        QStringList cols;
        for (const auto& c : o.value(QStringLiteral("columns")).toArray())
            cols << c.toString();
        QCOMPARE(cols, fx_->db().columns(QStringLiteral("GENCONSUL")));
        QCOMPARE(filasJson(o.value(QStringLiteral("rows")).toArray()), esperado(fx_->db(), false));
        QCOMPARE(o.value(QStringLiteral("formats")).toArray()[2].toString(), QStringLiteral("dd/mm/yyyy"));
        // Every cell of both date columns reads as a date shown dd/mm/yyyy.
        QString error;
        const auto clases = test::clasesDeCeldas(destino, {QStringLiteral("ExcelTabla")}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList mal = test::fechasFueraDeLugar(clases.value(QStringLiteral("ExcelTabla")),
                                                         {QStringLiteral("FECHAALTA"), QStringLiteral("FECHAINGRESO")});
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("; "))));
    }

    // Every column is as wide as its longest value (a date as dd/mm/yyyy) and
    // its name, so that no date shows as "###" and no code is cut.
    void hojaConAnchos()
    {
        // A code longer than the narrowest column, to be seen whole.
        fx_->db().exec(QStringLiteral("UPDATE temp.GENCONSUL SET PATERNO = 'DE LA SANTISIMA TRINIDAD' WHERE rowid = 1"));
        const QString destino = QDir(carpeta_).filePath(QStringLiteral("anchos.xlsx"));
        ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato::Hoja, destino);

        QMap<int, double> anchos; // 0-based column -> width
        QXmlStreamReader xml(test::parteXlsx(destino, QStringLiteral("xl/worksheets/sheet1.xml")));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("col")) {
                const auto a = xml.attributes();
                for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
                    anchos[c - 1] = a.value("width").toDouble();
            }
        }
        const db::RowSet r = fx_->db().rows(QStringLiteral("SELECT * FROM temp.GENCONSUL"));
        QVERIFY(r.size() > 0);
        for (int c = 0; c < r.columns.size(); ++c) {
            const QString& nombre = r.columns[c];
            int largo = 0;
            for (int i = 0; i < r.size(); ++i)
                largo = std::max(largo, int(r.text(i, c).size()));
            if (nombre.startsWith(QLatin1String("FECHA")))
                largo = 10;
            QVERIFY2(anchos.contains(c), qPrintable(nombre));
            QVERIFY2(anchos[c] >= largo + 1 && anchos[c] >= nombre.size() + 2,
                     qPrintable(QStringLiteral("%1: %2").arg(nombre).arg(anchos[c])));
            QVERIFY2(anchos[c] <= 40 || anchos[c] <= nombre.size() + 2, qPrintable(nombre));
        }
        QVERIFY(r.columns.contains(QStringLiteral("FECHAALTA")));
        QVERIFY(r.columns.contains(QStringLiteral("FECHAINGRESO")));
    }

    void dbase()
    {
        const QString destino = QDir(carpeta_).filePath(QStringLiteral("tabla.dbf"));
        // The day of the export, whichever side of midnight it ends on.
        const QDate antes = QDate::currentDate();
        ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato::Dbase, destino);
        const QDate despues = QDate::currentDate();
        QVERIFY(sobrantes(carpeta_).isEmpty());
        QCOMPARE(QDir(carpeta_).entryList(QDir::Files), QStringList{QStringLiteral("tabla.dbf")});
        const QJsonObject o = lee(QStringLiteral("dbf"), destino);
        QStringList cols;
        for (const auto& c : o.value(QStringLiteral("columns")).toArray())
            cols << c.toString();
        QCOMPARE(cols, queries::nombresDbase(fx_->db().columns(QStringLiteral("GENCONSUL"))));
        QVERIFY(cols.contains(QStringLiteral("MEDICAPR01")));
        QCOMPARE(filasJson(o.value(QStringLiteral("rows")).toArray()), esperado(fx_->db(), true));
        QStringList tipos;
        for (const auto& t : o.value(QStringLiteral("types")).toArray())
            tipos << t.toString();
        QCOMPARE(tipos.mid(0, 8), (QStringList{"C8", "C11", "D8", "N3", "C7", "C4", "D8", "N2"}));
        // The header's last-update date: bytes 1 to 3, the years since 1900,
        // the month and the day; and the date a reader shows from them.
        QFile f(destino);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray cabecera = f.read(4);
        QCOMPARE(cabecera.size(), 4);
        const QDate escrita(1900 + quint8(cabecera[1]), quint8(cabecera[2]), quint8(cabecera[3]));
        QVERIFY2(escrita == antes || escrita == despues,
                 qPrintable(QStringLiteral("%1 (bytes %2)").arg(escrita.toString(Qt::ISODate),
                                                                QString::fromLatin1(cabecera.mid(1).toHex(' ')))));
        QCOMPARE(o.value(QStringLiteral("date")).toString(), escrita.toString(Qt::ISODate));
    }

    // Each format tells its rows on one bar that only grows; the Dbase file's
    // two passes (checking, then writing) are two stages of it.
    void avanceDeCadaFormato_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QStringList>("etapas");
        QTest::addRow("sqlite") << int(Formato::SQLite) << "datos.db" << QStringList{"Escribiendo los renglones"};
        QTest::addRow("spreadsheet") << int(Formato::Hoja) << "datos.xlsx"
                                     << QStringList{"Renglones escritos", "Cerrando la hoja de cálculo"};
        QTest::addRow("dbase") << int(Formato::Dbase) << "tabla.dbf"
                               << QStringList{"Renglones revisados", "Renglones escritos"};
    }
    void avanceDeCadaFormato()
    {
        QFETCH(int, formato);
        QFETCH(QString, archivo);
        QFETCH(QStringList, etapas);
        while (fx_->db().scalar(QStringLiteral("SELECT count(*) FROM temp.GENCONSUL")).toInt() < 1000)
            fx_->db().exec(QStringLiteral("INSERT INTO temp.GENCONSUL SELECT * FROM temp.GENCONSUL"));
        test::RegistroAvance registro;
        ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado()))
            .exporta(Formato(formato), QDir(carpeta_).filePath(archivo), registro.avance());
        QCOMPARE(registro.etapas(), etapas);
        QCOMPARE(registro.problema(), QString());
    }

    void dbaseFueraDeCp1252()
    {
        fx_->db().exec(QStringLiteral("UPDATE temp.GENCONSUL SET PATERNO = 'ŁÓDŹ' WHERE rowid = 2"));
        const QString destino = QDir(carpeta_).filePath(QStringLiteral("tabla.dbf"));
        QFile viejo(destino);
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.write("viejo");
        viejo.close();
        try {
            ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato::Dbase, destino);
            QFAIL("exported a character outside the code page");
        } catch (const files::ErrorArchivo& e) {
            QVERIFY2(e.mensaje().contains(QLatin1String("tabla.dbf")) && e.mensaje().contains(QChar(0x141)),
                     qPrintable(e.mensaje()));
        }
        QVERIFY(viejo.open(QIODevice::ReadOnly));
        QCOMPARE(viejo.readAll(), QByteArray("viejo"));
        QVERIFY(sobrantes(carpeta_).isEmpty());
    }

    void destinosProtegidos_data()
    {
        QTest::addColumn<int>("cual");
        QTest::addColumn<int>("formato");
        for (int f = 0; f < 3; ++f) {
            QTest::addRow("open year database %d", f) << 0 << f;
            QTest::addRow("symlink to it %d", f) << 1 << f;
            QTest::addRow("template %d", f) << 2 << f;
            QTest::addRow("another year %d", f) << 3 << f;
            QTest::addRow("its write-ahead log %d", f) << 4 << f;
            QTest::addRow("hard link to it %d", f) << 5 << f;
            QTest::addRow("the lock file %d", f) << 6 << f;
            QTest::addRow("the lock file through a link and back %d", f) << 7 << f;
        }
    }

    void destinosProtegidos()
    {
        QFETCH(int, cual);
        QFETCH(int, formato);
        QString destino;
        switch (cual) {
        case 0: destino = fx_->estado().RutaBase(); break;
        case 1:
            destino = QDir(carpeta_).filePath(QStringLiteral("enlace.db"));
            QVERIFY(QFile::link(fx_->estado().RutaBase(), destino));
            break;
        case 2: destino = fx_->estado().rutaPlantilla(); break;
        case 3: destino = fx_->creaBase(QStringLiteral("2005"), QStringLiteral("09")); break;
        case 4:
            // The log is there once the connection has read.
            fx_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS"));
            destino = fx_->estado().RutaBase() + QStringLiteral("-wal");
            break;
        case 5:
            destino = QDir(carpeta_).filePath(QStringLiteral("duro.db"));
            QVERIFY(test::ligaDura(fx_->estado().RutaBase(), destino));
            break;
        case 6:
        case 7: {
            // As a running program leaves it.
            QFile candado(db::rutaCandado(fx_->raiz()));
            QVERIFY(candado.open(QIODevice::WriteOnly));
            candado.write("4242\nvelmorias\nequipo\n");
            destino = candado.fileName();
            if (cual == 7) {
                // Datos/sub and back twice: the data root.
                QVERIFY(QDir().mkpath(fx_->estado().RutaDatos() + QStringLiteral("/sub")));
                QVERIFY(QFile::link(fx_->estado().RutaDatos() + QStringLiteral("/sub"), QDir(carpeta_).filePath(QStringLiteral("L"))));
                destino = QDir(carpeta_).filePath(QStringLiteral("L/../../VELMORIAS.lck"));
            }
            break;
        }
        }
        const QString real = QFileInfo(destino).canonicalFilePath();
        fx_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS"));
        const QStringList candados = test::candadosBase(fx_->estado().RutaBase());
        const QByteArray antes = test::huellaAparte(real);
        try {
            ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato(formato), destino);
            QFAIL("replaced a protected file");
        } catch (const files::ErrorArchivo& e) {
            QVERIFY(e.mensaje().contains(QDir::toNativeSeparators(destino)));
            // The lock file is no database, and is not called one.
            QCOMPARE(e.mensaje().contains(QStringLiteral("base de datos")), cual < 6);
        }
        QCOMPARE(test::huellaAparte(real), antes);
        QCOMPARE(test::candadosBase(fx_->estado().RutaBase()), candados);
        QVERIFY(QDir(QFileInfo(real).absolutePath()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(QFileInfo(destino).exists());
    }

    // A link in the data folder to a drive elsewhere, and a name that goes
    // through it and back with "..": the system reaches the file beside the
    // link's target, and that is where the export goes, whatever file of the
    // data folder the name would reach cleaned as text.
    void nombresConEnlaceYPuntos_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addColumn<QString>("archivo");
        for (int f = 0; f < 3; ++f)
            for (const QString& a : test::nombresProtegidosDeEjemplo() + QStringList{QStringLiteral("nuevo.db")})
                QTest::addRow("%s, format %d", qPrintable(a), f) << f << a;
    }
    void nombresConEnlaceYPuntos()
    {
        QFETCH(int, formato);
        QFETCH(QString, archivo);
        const QVariant hojas = fx_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS"));
        const test::DatosConEnlace datos(*fx_);
        QVERIFY(datos.valido());
        const test::EnlaceConPuntos& enlace = datos.enlace();

        ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato(formato), enlace.nombre(archivo));

        QCOMPARE(datos.cambios(), QString());
        QCOMPARE(fx_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")), hojas);
        QVERIFY(QFileInfo(enlace.alcanzado(archivo)).size() > 0);
        QCOMPARE(QDir(enlace.fuera()).entryList(QDir::Files | QDir::Hidden), QStringList{archivo});
    }

    // The program's Spanish locale changes nothing an export writes: the same
    // rows, thousands and decimals and dates included, give the same bytes
    // under the C locale.
    void mismosBytesEnCualquierLocale_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addRow("sqlite") << int(Formato::SQLite);
        QTest::addRow("spreadsheet") << int(Formato::Hoja);
        QTest::addRow("dbase") << int(Formato::Dbase);
    }

    void mismosBytesEnCualquierLocale()
    {
        QFETCH(int, formato);
        QCOMPARE(QLocale(), ui::localePrograma());
        fx_->db().execScript(QStringLiteral("UPDATE temp.GENCONSUL SET EDAD = 1234567 WHERE rowid = 1;"
                                            "UPDATE temp.GENCONSUL SET EDAD = 1234.5 WHERE rowid = 2;"));
        const auto exporta = [&](const QString& sub) {
            QDir(carpeta_).mkpath(sub);
            const QString destino = QDir(carpeta_).filePath(sub + QStringLiteral("/datos.exp"));
            ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato(formato), destino);
            return destino;
        };
        const QString enEspanol = exporta(QStringLiteral("es"));
        QLocale::setDefault(QLocale::c());
        auto vuelve = qScopeGuard([] { ui::fijaLocalePrograma(); });
        const QString enC = exporta(QStringLiteral("c"));
        if (Formato(formato) == Formato::Hoja) {
            const QStringList partes = test::partesXlsx(enEspanol);
            QCOMPARE(test::partesXlsx(enC), partes);
            QVERIFY(test::parteXlsx(enEspanol, QStringLiteral("xl/worksheets/sheet1.xml")).contains("<v>1234567</v>"));
            for (const QString& parte : partes)
                if (parte != QLatin1String("docProps/core.xml")) // the moment it was made
                    QVERIFY2(test::parteXlsx(enC, parte) == test::parteXlsx(enEspanol, parte), qPrintable(parte));
        } else {
            QFile a(enEspanol), b(enC);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            const QByteArray bytes = a.readAll();
            QVERIFY(bytes.contains(Formato(formato) == Formato::Dbase ? QByteArray("1234.5") : QByteArray("datos")));
            QVERIFY(bytes == b.readAll());
        }
    }

    // A folder that takes no file: the message names it and the system's
    // reason, in Spanish, whatever the format.
    void carpetaDeSoloLectura_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("razon");
        for (int f = 0; f < 3; ++f) {
            QTest::addRow("read-only folder %d", f) << f << "permisos" << "permiso denegado";
            QTest::addRow("folder that takes no files from anyone %d", f) << f << "proc" << "no existe el archivo o la carpeta";
            QTest::addRow("immutable folder %d", f) << f << "inmutable" << "permiso denegado";
        }
    }

    void carpetaDeSoloLectura()
    {
        QFETCH(int, formato);
        QFETCH(QString, caso);
        QFETCH(QString, razon);
        QString carpeta = carpeta_;
        std::optional<test::CarpetaInmutable> inmutable;
        if (caso == QLatin1String("permisos")) {
            if (::geteuid() == 0)
                QSKIP("permissions do not bind the superuser");
            QFile::setPermissions(carpeta_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        } else if (caso == QLatin1String("proc")) {
            // The process file system refuses new files, the superuser's too.
            carpeta = QStringLiteral("/proc");
            QVERIFY(QFileInfo(carpeta).isDir());
        } else if (!inmutable.emplace(carpeta_).activa()) {
            QSKIP("the immutable flag cannot be set here");
        }
        auto restaura = qScopeGuard([this] {
            QFile::setPermissions(carpeta_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        const QString destino = QDir(carpeta).filePath(QStringLiteral("datos.db"));
        try {
            ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato(formato), destino);
            QFAIL("exported into a folder that cannot be written");
        } catch (const files::ErrorArchivo& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("No se puede escribir en la carpeta %1: %2")
                                      .arg(QDir::toNativeSeparators(carpeta), razon));
        }
        inmutable.reset();
        QCOMPARE(QDir(carpeta).entryList({QStringLiteral("datos.db*")}, QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(QDir(carpeta_).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // A write that fails on the last bytes, as on a full disk (here a file
    // size limit, which binds the superuser too): the export says so, the
    // earlier file stays as it was and nothing is left beside it.
    void escrituraQueFalla_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addColumn<QString>("donde");
        // The last bytes, half way, or from the first bytes (a workbook's rows
        // are then held in a work file of their own when the packing fails).
        for (const char* donde : {"last bytes", "half way", "first bytes"}) {
            QTest::addRow("sqlite, %s", donde) << int(Formato::SQLite) << QString::fromLatin1(donde);
            QTest::addRow("spreadsheet, %s", donde) << int(Formato::Hoja) << QString::fromLatin1(donde);
            QTest::addRow("dbase, %s", donde) << int(Formato::Dbase) << QString::fromLatin1(donde);
        }
    }

    // The message names the file the clerk chose (never a temporary) and
    // the cause; no descriptor of the failed file stays open, so the disk
    // space it took comes back at once.
    void escrituraQueFalla()
    {
        QFETCH(int, formato);
        QFETCH(QString, donde);
        const QString libre = QDir(carpeta_).filePath(QStringLiteral("libre.exp"));
        ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato(formato), libre);
        const qint64 completo = QFileInfo(libre).size();
        QVERIFY(completo > 100);
        QVERIFY(QFile::remove(libre));
        const QString destino = QDir(carpeta_).filePath(QStringLiteral("datos.exp"));
        QFile viejo(destino);
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.write("viejo");
        viejo.close();
        const int borradosAntes = test::abiertosBorrados();
        {
            test::TopeDeArchivos tope(donde == QLatin1String("last bytes") ? completo - 40
                                      : donde == QLatin1String("half way") ? completo / 2
                                                                           : 512);
            QVERIFY(tope.activo());
            try {
                ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato(formato), destino);
                QFAIL("a failed write was reported as done");
            } catch (const files::ErrorArchivo& e) {
                QVERIFY2(e.mensaje().contains(QDir::toNativeSeparators(destino) + QLatin1Char(':')), qPrintable(e.mensaje()));
                QVERIFY2(!e.mensaje().contains(QLatin1String(".tmp")), qPrintable(e.mensaje()));
                QVERIFY2(e.mensaje().endsWith(QStringLiteral("; el archivo anterior quedó como estaba")),
                         qPrintable(e.mensaje()));
                if (Formato(formato) == Formato::Dbase) // the system's reason, in Spanish
                    QVERIFY2(e.mensaje().contains(QStringLiteral("excede el tamaño")), qPrintable(e.mensaje()));
            }
        }
        // A removed file's last descriptor is closed on a worker thread, soon.
        QTRY_COMPARE(test::abiertosBorrados(), borradosAntes);
        QVERIFY(viejo.open(QIODevice::ReadOnly));
        QCOMPARE(viejo.readAll(), QByteArray("viejo"));
        QCOMPARE(QDir(carpeta_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("datos.exp")});
    }

    // A packing that fails before it reaches the sheet (no file can be made
    // for its first part) says why, in the system's words, and that the
    // earlier file was kept. It leaves nothing of itself in this process: a
    // file opened next keeps exactly the bytes written to it once every
    // stream is flushed, the year database keeps its locks, no removed file
    // stays open and the earlier file stays as it was.
    void empaqueQueFallaAntesDeLaHoja()
    {
        const QString destino = QDir(carpeta_).filePath(QStringLiteral("datos.xlsx"));
        QFile viejo(destino);
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.write("viejo");
        viejo.close();
        const QString base = fx_->estado().RutaBase();
        const QStringList candados = test::candadosBase(base);
        const int borrados = test::abiertosBorrados();
        files::ponGanchoEmpaque(test::dejaUnArchivoMas);
        const auto quitaGancho = qScopeGuard([] { files::ponGanchoEmpaque({}); });
        QString mensaje;
        try {
            ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato::Hoja, destino);
        } catch (const files::ErrorArchivo& e) {
            mensaje = e.mensaje();
        }
        QCOMPARE(mensaje, QStringLiteral("No se pudo escribir la hoja de cálculo %1: no se pudo crear un archivo temporal "
                                         "(hay demasiados archivos abiertos); el archivo anterior quedó como estaba")
                              .arg(QDir::toNativeSeparators(destino)));
        const QStringList alterados = test::escribeYVaciaTodo(carpeta_);
        QVERIFY2(alterados.isEmpty(), qPrintable(alterados.join(QStringLiteral("; "))));
        QCOMPARE(test::candadosBase(base), candados);
        QTRY_COMPARE(test::abiertosBorrados(), borrados);
        QTRY_VERIFY(test::sinProcesosHijos());
        QVERIFY(viejo.open(QIODevice::ReadOnly));
        QCOMPARE(viejo.readAll(), QByteArray("viejo"));
        QCOMPARE(QDir(carpeta_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("datos.xlsx")});
    }

    // Where no process of its own can pack the sheet (no descriptor left for
    // its pipe, or the system refuses a new process) the export fails at
    // once, naming the file: nothing is packed here instead, no removed work
    // file stays open, the year database keeps its locks, the earlier file
    // stays as it was and no temporary is left.
    void sinProcesoDeEmpaque_data()
    {
        test::filasSinProcesoDeEmpaque();
    }
    void sinProcesoDeEmpaque()
    {
        QFETCH(bool, sinDescriptores);
        QFETCH(QString, razon);
        const QString destino = QDir(carpeta_).filePath(QStringLiteral("datos.xlsx"));
        QFile viejo(destino);
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.write("viejo");
        viejo.close();
        const test::SinRastro rastro(fx_->estado().RutaBase(), {carpeta_});
        test::SinProcesoDeEmpaque sinProceso(sinDescriptores);
        QString mensaje;
        try {
            ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato::Hoja, destino);
        } catch (const files::ErrorArchivo& e) {
            mensaje = e.mensaje();
        }
        sinProceso.termina();
        QCOMPARE(rastro.cambios(), QString());
        QCOMPARE(mensaje, QStringLiteral("No se pudo escribir la hoja de cálculo %1: no se pudo iniciar su empaque (%2); "
                                         "el archivo anterior quedó como estaba")
                              .arg(QDir::toNativeSeparators(destino), razon));
        QVERIFY(viejo.open(QIODevice::ReadOnly));
        QCOMPARE(viejo.readAll(), QByteArray("viejo"));
    }

    // Where no descriptor is left for the sheet's work file, the export fails
    // naming the file, the system's reason and, when there is one, that the
    // earlier file was kept: nothing of it stays open or in the folder and
    // the year database keeps its locks.
    void sinDescriptoresParaLaHoja_data()
    {
        QTest::addColumn<bool>("anterior");
        QTest::addRow("earlier file") << true;
        QTest::addRow("new file") << false;
    }
    void sinDescriptoresParaLaHoja()
    {
        QFETCH(bool, anterior);
        const QString destino = QDir(carpeta_).filePath(QStringLiteral("datos.xlsx"));
        QFile viejo(destino);
        if (anterior) {
            QVERIFY(viejo.open(QIODevice::WriteOnly));
            viejo.write("viejo");
            viejo.close();
        }
        const test::SinRastro rastro(fx_->estado().RutaBase(), {carpeta_});
        test::SinDescriptoresParaHoja sinDescriptores;
        QString mensaje;
        try {
            ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato::Hoja, destino);
        } catch (const files::ErrorArchivo& e) {
            mensaje = e.mensaje();
        }
        sinDescriptores.termina();
        QCOMPARE(rastro.cambios(), QString());
        QCOMPARE(mensaje, QStringLiteral("No se pudo escribir la hoja de cálculo %1: no se pudo agregar la hoja "
                                         "ExcelTabla (hay demasiados archivos abiertos)%2")
                              .arg(QDir::toNativeSeparators(destino),
                                   anterior ? QStringLiteral("; el archivo anterior quedó como estaba") : QString()));
        if (anterior) {
            QVERIFY(viejo.open(QIODevice::ReadOnly));
            QCOMPARE(viejo.readAll(), QByteArray("viejo"));
        }
    }

    // "Cancelar" while the sheet is packed answers at once, however long the
    // packing would still take: the earlier file as it was, no temporary,
    // nothing left running.
    void canceladaAlCerrarLaHoja()
    {
        const QString destino = QDir(carpeta_).filePath(QStringLiteral("datos.xlsx"));
        QFile viejo(destino);
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.write("viejo");
        viejo.close();
        test::Retencion retencion;
        files::ponGanchoEmpaque([&retencion] { retencion.espera(); });
        const auto quitaGancho = qScopeGuard([&retencion] {
            files::ponGanchoEmpaque({});
            retencion.suelta();
        });
        const int borrados = test::abiertosBorrados();
        int cerrando = 0;
        QElapsedTimer reloj;
        const ui::Avance avance = [&](const QString& texto, qint64, qint64) {
            // The first call comes before the packing starts; later ones while it runs.
            if (texto.startsWith(QLatin1String("Cerrando")) && ++cerrando == 3) {
                reloj.start();
                throw ui::TrabajoCancelado();
            }
        };
        QVERIFY_THROWS_EXCEPTION(ui::TrabajoCancelado,
                                 ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado()))
                                     .exporta(Formato::Hoja, destino, avance));
        QVERIFY2(reloj.elapsed() < test::Retencion::kMaximoMs / 2, qPrintable(QString::number(reloj.elapsed())));
        QVERIFY(viejo.open(QIODevice::ReadOnly));
        QCOMPARE(viejo.readAll(), QByteArray("viejo"));
        QCOMPARE(QDir(carpeta_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("datos.xlsx")});
        QTRY_VERIFY_WITH_TIMEOUT(test::sinProcesosHijos(), 10000);
        QTRY_COMPARE(test::abiertosBorrados(), borrados);
    }

    // A workbook let go before it is written (a cancel, a failure) packs
    // nothing and keeps no work file open, so its rows' disk space comes back.
    void hojaAbandonadaNoRetieneNada()
    {
        const int antes = test::abiertosBorrados();
        const QString destino = QDir(carpeta_).filePath(QStringLiteral("abandonada.xlsx"));
        {
            EscritorXlsx x(destino, QStringLiteral("ExcelTabla"));
            x.encabezados({QStringLiteral("FOLIO"), QStringLiteral("EDAD")});
            for (int i = 0; i < 5000; ++i)
                x.fila({QString::number(i), i}, {Clase::Texto, Clase::Numero});
            QCOMPARE(test::abiertosBorrados(), antes + 1); // the sheet's work file
        }
        QCOMPARE(test::abiertosBorrados(), antes);
        QVERIFY(QDir(carpeta_).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void hojaDemasiadoGrande()
    {
        fx_->db().createWorkTable(QStringLiteral("GENCONSUL"), QStringLiteral("FOLIO TEXT"));
        fx_->db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1048576) "
                                      "INSERT INTO temp.GENCONSUL SELECT i FROM n"));
        const QString destino = QDir(carpeta_).filePath(QStringLiteral("grande.xlsx"));
        QVERIFY_THROWS_EXCEPTION(files::ErrorArchivo,
                                 ExportadorConsulta(fx_->db(), protegidosDe(fx_->estado())).exporta(Formato::Hoja, destino));
        QVERIFY(QDir(carpeta_).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

private:
    QJsonObject lee(const QString& formato, const QString& ruta)
    {
        QProcess p;
        p.start(python(), {QDir(test::rutaFuentes()).filePath(QStringLiteral("tests/queries/lee_exportacion.py")), formato, ruta});
        if (!p.waitForFinished(60000))
            qFatal("the reader did not finish");
        if (p.exitCode() != 0)
            qWarning("%s", p.readAllStandardError().constData());
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    std::unique_ptr<test::Fixture> fx_;
    QString carpeta_;
};

QTEST_GUILESS_MAIN(TstExportacion)
#include "tst_exportacion.moc"
