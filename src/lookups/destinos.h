#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

namespace vel::lookups {

// The pick lists. Each has its own table of caller codes.
enum class Dialogo { Catalogo, Estados, Jurisd, Mpos, Locs, Novek };

// Names under which the windows that receive picks register their boxes.
inline const QString kFrmVelmorias = QStringLiteral("frmVelmorias");
inline const QString kFrmCatGpoEdad = QStringLiteral("frmCatGpoEdad");
inline const QString kFrmCatNOVEK = QStringLiteral("frmCatNOVEK");
inline const QString kFrmCatJurisd = QStringLiteral("frmCatJurisd");
inline const QString kFrmCatMpos = QStringLiteral("frmCatMpos");
inline const QString kFrmCatLocalidades = QStringLiteral("frmCatLocalidades");
inline const QString kFrmMedicos = QStringLiteral("frmMedicos");

// A box of a window: the window's name and the box's index in its txtDatos.
struct Destino {
    QString ventana;
    int caja = -1;
    bool operator==(const Destino&) const = default;
};

// The box a caller code stands for in a dialog's table; nothing for a code
// the dialog does not know.
std::optional<Destino> destinoDe(Dialogo dialogo, int codigo);

// The column of the chosen row that a dialog writes: the code of the list, the
// jurisdiction (1) or the municipality and locality keys (2).
int columnaElegida(Dialogo dialogo);

// Where picks are written. A window registers the boxes that can receive a
// pick when it builds them; an entry lapses when its box (or the object given
// as its context) is destroyed, so a closed window is never written to.
class Destinos {
public:
    using Escritor = std::function<void(const QString&)>;

    // The program's registry.
    static Destinos& global();

    // Writes by setText, which runs the box's own change handling.
    void registra(const QString& ventana, int caja, QLineEdit* campo);
    // Writes through a function, valid while `contexto` lives.
    void registra(const QString& ventana, int caja, QObject* contexto, Escritor escribe);
    void quita(const QString& ventana, int caja);
    // Removes every box of a window.
    void quitaVentana(const QString& ventana);

    bool registrado(const Destino& destino) const;
    // Writes the value into the box; false when no live box is registered there.
    bool escribe(const Destino& destino, const QString& valor) const;
    // The box (or context object) registered there; nullptr when none lives.
    QObject* objeto(const Destino& destino) const;

private:
    struct Entrada {
        QPointer<QObject> contexto;
        Escritor escribe;
    };
    const Entrada* entrada(const Destino& destino) const;

    QHash<QString, QHash<int, Entrada>> entradas_;
};

} // namespace vel::lookups
