/*
 * Writes a zipped backup of the open year database and logs it. respaldaBase first refuses
 * protected or unwritable destinations, clears temporaries left by killed backups and compacts the
 * database. It then calls respaldaArchivo under a long-job indicator and records the backup with
 * registraRespaldo. respaldaArchivo closes the connection so the whole file can be zipped under
 * the entry name BKUP<yyee>.db, and reopens it afterwards, even when it throws.
 */
#include "exchange/respaldo.h"

#include "db/database.h"
#include "db/program_state.h"
#include "files/protegidos.h"
#include "files/reemplazo.h"
#include "exchange/bitacora.h"
#include "exchange/intercambio.h"
#include "exchange/zip_archivo.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vel::exchange {

namespace {

QString nombreRespaldo(const QString& clave, const QString& fecha)
{
    // For example, key 2509 gives a name that begins VELMORIAS2509_, followed by the date and
    // .ZIP.
    return QStringLiteral("VELMORIAS") + clave + QLatin1Char('_') + fecha + QStringLiteral(".ZIP");
}

} // namespace

QString nombreRespaldo(const db::ProgramState& estado, const QDate& hoy)
{
    return nombreRespaldo(yyee(estado), hoy.toString(QStringLiteral("ddMMyy")));
}

QStringList patronesRespaldo(const QString& nombreArchivo)
{
    // The first pattern, built from marker key and date, matches the temporaries of any standard
    // backup name. The second, escaped as a literal, matches those of the name actually chosen,
    // which need not follow that form.
    QStringList l{patronTemporalesZip(patronDeNombre(nombreRespaldo(kMarcaClave, kMarcaFecha)))};
    if (!nombreArchivo.isEmpty())
        l << patronTemporalesZip(QRegularExpression::escape(nombreArchivo));
    return l;
}

QString entradaRespaldo(const db::ProgramState& estado)
{
    return QStringLiteral("BKUP") + yyee(estado) + QStringLiteral(".db");
}

int respaldaArchivo(db::ProgramState& estado, const QString& destino, const std::function<void(double)>& avance)
{
    if (const QString motivo = files::motivoProtegido(db::protegidosDe(estado), destino); !motivo.isEmpty())
        throw ErrorIntercambio(motivo);
    if (!estado.cnBase.isOpen()) {
        const db::OpenResult r = estado.abreBase();
        if (!r)
            throw ErrorIntercambio(r.detail);
    }
    // Counted while the connection is still open, since it closes just below.
    const int velmorias = estado.cnBase.scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt();

    // Closing folds the write-ahead log into the file, which is then read whole.
    struct Reabre {
        db::ProgramState& e;
        ~Reabre()
        {
            if (!e.cnBase.isOpen())
                e.abreBase();
        }
    } reabre{estado};
    estado.cnBase.close();
    // A -wal file still there after closing shows that another connection holds the database, so
    // zipping the main file alone would miss its pending changes.
    if (QFileInfo::exists(estado.RutaBase() + QStringLiteral("-wal")))
        throw ErrorIntercambio(QStringLiteral("La Base de Datos %1 está en uso por otro programa")
                                   .arg(QDir::toNativeSeparators(estado.RutaBase())));
    escribeZip(destino, estado.RutaBase(), entradaRespaldo(estado), avance);
    // Reopened explicitly so that a failure is reported; the guard ignores the result of its own
    // reopen.
    const db::OpenResult r = estado.abreBase();
    if (!r)
        throw ErrorIntercambio(r.detail);
    return velmorias;
}

bool respaldaBase(db::ProgramState& estado, ui::Prompter& prompter, const QString& destinoDado,
                  const OpcionesCompacta& compacta, const QDateTime& ahora)
{
    const QString destino = destinoDado.trimmed();
    Falla falla;
    bool ok = false;
    bool cancelado = false;
    if (const QString motivo = files::motivoProtegido(db::protegidosDe(estado), destino); !motivo.isEmpty()) {
        // Code 0 with the protection reason; the backup is not attempted.
        falla = {0, motivo};
    } else {
        // A backup killed before its end left its temporaries.
        const QStringList patrones = patronesRespaldo(QFileInfo(destino).fileName());
        // Temporaries are swept from the data folder and from the destination folder, the two
        // places an interrupted backup writes to.
        limpiaTemporales(estado.RutaDatos(), patrones);
        limpiaTemporales(files::carpetaDe(destino), patrones);
        // A destination that cannot take the archive is refused before the
        // compaction, not after it.
        bool escribible = true;
        try {
            files::revisaDestino(destino);
        } catch (const files::ErrorArchivo& e) {
            falla = fallaDe(e);
            escribible = false;
        }
        if (escribible) {
            bool compactaCancelada = false;
            CompactaBase(estado, prompter, compacta, &compactaCancelada);
            // A cancelled compaction ends the backup at once, with only the status message and no
            // error box.
            if (compactaCancelada) {
                estado.setMensaje(QStringLiteral("Respaldo cancelado....."));
                return false;
            }
            ui::TrabajoLargo trabajo(estado, QStringLiteral("Respaldando Base de Datos..........."));
            try {
                const int velmorias = respaldaArchivo(
                    estado, destino, [&trabajo](double hecho) { trabajo.revisa(qint64(hecho * 1000), 1000); });
                // Logged only after the archive is written and the database reopened.
                registraRespaldo(estado.cnBase, destino, velmorias, ahora);
                ok = true;
            } catch (const ui::TrabajoCancelado&) {
                cancelado = true;
            } catch (...) {
                // Any other exception is turned into a Falla from the one in flight, so its text
                // reaches the error box.
                falla = fallaEnCurso();
            }
        }
    }
    if (cancelado) {
        estado.setMensaje(QStringLiteral("Respaldo cancelado....."));
        return false;
    }
    const QString titulo = QStringLiteral("Respaldos VELMORIAS");
    if (!ok) {
        estado.setMensaje(QString());
        prompter.aviso(QStringLiteral("Error al respaldar información.....\n") + falla.texto(), titulo,
                       ui::Prompter::Icono::Informacion);
        return false;
    }
    prompter.beep();
    prompter.aviso(QStringLiteral("Se terminó el Respaldo de la Base de Datos"), titulo, ui::Prompter::Icono::Informacion);
    estado.setMensaje(QStringLiteral("Listo.........."));
    return true;
}

} // namespace vel::exchange
