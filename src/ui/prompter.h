#pragma once

#include <QString>
#include <QVector>
#include <deque>

class QWidget;

namespace vel::ui {

// Every message, question and beep of the program goes through one prompter,
// so that tests can read what the clerk would have seen and answer for them.
class Prompter {
public:
    // The picture a message box carries; Ninguno shows the text alone.
    enum class Icono { Ninguno, Informacion, Pregunta, Exclamacion, Critico };

    virtual ~Prompter() = default;
    // A message with the information icon.
    virtual void informa(const QString& texto, const QString& titulo) = 0;
    // A Yes/No question with the question icon; true for Yes.
    virtual bool pregunta(const QString& texto, const QString& titulo, bool siPorDefecto = true) = 0;
    // A failure the clerk must know of (critical icon).
    virtual void error(const QString& texto, const QString& titulo) = 0;
    virtual void beep() = 0;

    // A message or a Yes/No question with the icon the text calls for
    // (Ninguno for the texts shown without a picture). By default they fall
    // back on informa/error and pregunta.
    virtual void aviso(const QString& texto, const QString& titulo, Icono icono);
    virtual bool consulta(const QString& texto, const QString& titulo, Icono icono,
                          bool siPorDefecto = true);
};

// The program's prompter: message boxes over the active window.
class MessageBoxPrompter : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void informa(const QString& texto, const QString& titulo) override;
    bool pregunta(const QString& texto, const QString& titulo, bool siPorDefecto = true) override;
    void error(const QString& texto, const QString& titulo) override;
    void beep() override;
    void aviso(const QString& texto, const QString& titulo, Icono icono) override;
    bool consulta(const QString& texto, const QString& titulo, Icono icono,
                  bool siPorDefecto = true) override;

private:
    QWidget* parent_;
};

// The tests' prompter: records everything in order and answers questions
// from a queue. A question with no answer queued is answered No and counted.
class ScriptedPrompter : public Prompter {
public:
    enum class Tipo { Informa, Pregunta, Error, Beep };
    struct Entrada {
        Tipo tipo;
        QString texto;
        QString titulo;
        Icono icono = Icono::Ninguno;
    };

    void informa(const QString& texto, const QString& titulo) override;
    bool pregunta(const QString& texto, const QString& titulo, bool siPorDefecto = true) override;
    void error(const QString& texto, const QString& titulo) override;
    void beep() override;
    // A message is recorded as Informa (Error with the critical icon), a
    // question as Pregunta; the icon shown is kept in the entry.
    void aviso(const QString& texto, const QString& titulo, Icono icono) override;
    bool consulta(const QString& texto, const QString& titulo, Icono icono,
                  bool siPorDefecto = true) override;

    void responde(bool respuesta) { respuestas_.push_back(respuesta); }
    void responde(std::initializer_list<bool> respuestas);

    const QVector<Entrada>& entradas() const { return entradas_; }
    // Messages, questions and errors only (no beeps).
    QVector<Entrada> mensajes() const;
    // The texts of the messages, questions and errors, in order.
    QStringList textos() const;
    QString ultimoTexto() const;
    int beeps() const;
    int preguntasSinRespuesta() const { return sinRespuesta_; }
    int respuestasPendientes() const { return static_cast<int>(respuestas_.size()); }
    void limpia();

private:
    QVector<Entrada> entradas_;
    std::deque<bool> respuestas_;
    int sinRespuesta_ = 0;

    bool contesta();
};

} // namespace vel::ui
