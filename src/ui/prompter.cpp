#include "ui/prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace vel::ui {

namespace {

QWidget* parentOr(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

} // namespace

void MessageBoxPrompter::informa(const QString& texto, const QString& titulo)
{
    QMessageBox::information(parentOr(parent_), titulo, texto);
}

bool MessageBoxPrompter::pregunta(const QString& texto, const QString& titulo, bool siPorDefecto)
{
    QMessageBox box(QMessageBox::Question, titulo, texto, QMessageBox::NoButton, parentOr(parent_));
    QPushButton* si = box.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(siPorDefecto ? si : no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == si;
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
    entradas_.push_back({Tipo::Informa, texto, titulo});
}

bool ScriptedPrompter::pregunta(const QString& texto, const QString& titulo, bool)
{
    entradas_.push_back({Tipo::Pregunta, texto, titulo});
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
    entradas_.push_back({Tipo::Error, texto, titulo});
}

void ScriptedPrompter::beep()
{
    entradas_.push_back({Tipo::Beep, {}, {}});
}

void ScriptedPrompter::responde(std::initializer_list<bool> respuestas)
{
    for (bool r : respuestas)
        respuestas_.push_back(r);
}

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
    entradas_.clear();
    respuestas_.clear();
    sinRespuesta_ = 0;
}

} // namespace vel::ui
