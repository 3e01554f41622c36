#pragma once

#include "db/database.h"
#include "files/protegidos.h"

#include <QObject>
#include <QString>

namespace vel::db {

// File name of the year database: "VELMORIAS" + the year's last two digits +
// the two-digit state + ".db" (year 2016, state 9 -> VELMORIAS1609.db).
QString nombreBaseAno(const QString& ano, const QString& estado);

// The folder that holds Datos, Reportes and RECURSOS: VELMORIAS_HOME when set,
// otherwise the program's own folder.
QString raizDatos();

// The lock file in the data root that one running program holds for its life.
QString rutaCandado(const QString& raiz);

// The program's state: the open year database and what names it, and the
// message panel every long operation writes to. One instance for the program.
class ProgramState : public QObject {
    Q_OBJECT
public:
    explicit ProgramState(QObject* parent = nullptr);

    QString AnoActual = QStringLiteral("2004");
    QString EstadoActual = QStringLiteral("36");
    // Target of the flat-table export: true a database file, false a workbook.
    bool bTablaAccess = false;

    Database cnBase;

    QString raiz() const { return raiz_; }
    void setRaiz(const QString& raiz) { raiz_ = raiz; }
    QString RutaDatos() const;     // <raiz>/Datos
    QString RutaBase() const;      // <raiz>/Datos/VELMORIAS<yy><ee>.db
    QString rutaPlantilla() const; // <raiz>/Datos/VELMORIAS00.db
    QString rutaReportes() const;  // <raiz>/Reportes
    QString rutaRecursos() const;  // <raiz>/RECURSOS

    // The open database's state and year as status panel 2 and the report
    // headers show them: the state's name in CATESTADOS, " - " and the year,
    // or the year alone when the state is not catalogued or cannot be read.
    QString textoEstadoAno();

    // Takes the year and state from the settings store.
    void leeParametros();
    // Opens the year database named by the year and state (never creates it).
    OpenResult abreBase();

    // Panel 1 of the status bar.
    QString mensaje() const { return mensaje_; }
    void setMensaje(const QString& texto);

    // Panel 2 of the status bar: the open database's state name and year.
    QString entidad() const { return entidad_; }
    void setEntidad(const QString& texto);

    // The year database the reports read (the report control's first data
    // file): set at start-up and whenever the parameters are saved.
    QString archivoDatosReporte;

Q_SIGNALS:
    void mensajeCambiado(const QString& texto);
    void entidadCambiada(const QString& texto);

private:
    QString raiz_;
    QString mensaje_;
    QString entidad_;
};

// The files of the program state that no export, PDF or print may replace.
files::Protegidos protegidosDe(const ProgramState& estado);

} // namespace vel::db
