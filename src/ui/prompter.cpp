/*
 * Prompter's default aviso and consulta turn an icon request into informa, error or pregunta.
 * MessageBoxPrompter shows modal QMessageBox boxes over its parent or the active window.
 * ScriptedPrompter records each call as an Entrada in call order and answers questions from a
 * queue through contesta.
 */
#include "ui/prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace vel::ui {

namespace {

// With no parent given, the box goes over whichever window is active when it is made; with no
// active window it has no parent.
QWidget* parentOr(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

QMessageBox::Icon iconoCaja(Prompter::Icono icono)
{
    switch (icono) {
    case Prompter::Icono::Informacion: return QMessageBox::Information;
    case Prompter::Icono::Pregunta: return QMessageBox::Question;
    case Prompter::Icono::Exclamacion: return QMessageBox::Warning;
    case Prompter::Icono::Critico: return QMessageBox::Critical;
    // Ninguno falls out of the switch and reaches NoIcon, so the box shows the text alone.
    case Prompter::Icono::Ninguno: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void Prompter::aviso(const QString& texto, const QString& titulo, Icono icono)
{
    // The default keeps only one distinction: Critico goes to error; Informacion, Pregunta,
    // Exclamacion and Ninguno all go to informa.
    if (icono == Icono::Critico)
        error(texto, titulo);
    else
        informa(texto, titulo);
}

// The default drops the icon; pregunta uses its own.
bool Prompter::consulta(const QString& texto, const QString& titulo, Icono, bool siPorDefecto)
{
    return pregunta(texto, titulo, siPorDefecto);
}

void MessageBoxPrompter::aviso(const QString& texto, const QString& titulo, Icono icono)
{
    QMessageBox box(iconoCaja(icono), titulo, texto, QMessageBox::Ok, parentOr(parent_));
    box.exec();
}

bool MessageBoxPrompter::consulta(const QString& texto, const QString& titulo, Icono icono,
                                  bool siPorDefecto)
{
    QMessageBox box(iconoCaja(icono), titulo, texto, QMessageBox::NoButton, parentOr(parent_));
    // The buttons carry the program's own Spanish captions instead of Qt's standard Yes/No; the &
    // makes S and N their mnemonics.
    QPushButton* si = box.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(siPorDefecto ? si : no);
    // Escape presses No, so closing the box that way answers No.
    box.setEscapeButton(no);
    box.exec();
    // True only when Sí was the button pressed.
    return box.clickedButton() == si;
}

void MessageBoxPrompter::informa(const QString& texto, const QString& titulo)
{
    // Qt's standard Ok button, whose caption comes from the installed translations.
    QMessageBox::information(parentOr(parent_), titulo, texto);
}

bool MessageBoxPrompter::pregunta(const QString& texto, const QString& titulo, bool siPorDefecto)
{
    // Goes through consulta so a question shows the same Sí/No buttons as any other consulta.
    return consulta(texto, titulo, Icono::Pregunta, siPorDefecto);
}

void MessageBoxPrompter::error(const QString& texto, const QString& titulo)
{
    QMessageBox::critical(parentOr(parent_), titulo, texto);
}

void MessageBoxPrompter::beep()
{
    QApplication::beep();
}

void ScriptedPrompter::informa(const QString& texto, const QString& titulo)
{
    entradas_.push_back({Tipo::Informa, texto, titulo, Icono::Informacion});
}

bool ScriptedPrompter::pregunta(const QString& texto, const QString& titulo, bool)
{
    entradas_.push_back({Tipo::Pregunta, texto, titulo, Icono::Pregunta});
    // siPorDefecto is ignored here: the answer comes from the queue.
    return contesta();
}

void ScriptedPrompter::aviso(const QString& texto, const QString& titulo, Icono icono)
{
    // Critico is recorded as Error and every other icon as Informa, with the icon itself kept in
    // the entry.
    entradas_.push_back({icono == Icono::Critico ? Tipo::Error : Tipo::Informa, texto, titulo, icono});
}

bool ScriptedPrompter::consulta(const QString& texto, const QString& titulo, Icono icono, bool)
{
    entradas_.push_back({Tipo::Pregunta, texto, titulo, icono});
    return contesta();
}

// Answers come out in the order they were queued. Example: after responde({true, false}), three
// questions get true, false and false, and the third raises sinRespuesta_ to 1.
bool ScriptedPrompter::contesta()
{
    if (respuestas_.empty()) {
        ++sinRespuesta_;
        return false;
    }
    const bool r = respuestas_.front();
    respuestas_.pop_front();
    return r;
}

void ScriptedPrompter::error(const QString& texto, const QString& titulo)
{
    entradas_.push_back({Tipo::Error, texto, titulo, Icono::Critico});
}

void ScriptedPrompter::beep()
{
    // A beep has no text or title and keeps the default Ninguno icon.
    entradas_.push_back({Tipo::Beep, {}, {}});
}

void ScriptedPrompter::responde(std::initializer_list<bool> respuestas)
{
    // The new answers go after any still queued.
    for (bool r : respuestas)
        respuestas_.push_back(r);
}

// Keeps the order of entradas_, skipping only beeps.
QVector<ScriptedPrompter::Entrada> ScriptedPrompter::mensajes() const
{
    QVector<Entrada> out;
    for (const auto& e : entradas_)
        if (e.tipo != Tipo::Beep)
            out.push_back(e);
    return out;
}

QStringList ScriptedPrompter::textos() const
{
    QStringList out;
    for (const auto& e : entradas_)
        if (e.tipo != Tipo::Beep)
            out << e.texto;
    return out;
}

QString ScriptedPrompter::ultimoTexto() const
{
    const QStringList t = textos();
    // An empty QString when nothing but beeps, or nothing at all, was recorded.
    return t.isEmpty() ? QString() : t.last();
}

int ScriptedPrompter::beeps() const
{
    int n = 0;
    for (const auto& e : entradas_)
        if (e.tipo == Tipo::Beep)
            ++n;
    return n;
}

void ScriptedPrompter::limpia()
{
    // The queue and the count are cleared with the record, so answers left over from one step
    // never reach the next.
    entradas_.clear();
    respuestas_.clear();
    sinRespuesta_ = 0;
}

} // namespace vel::ui
