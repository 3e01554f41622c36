#include "ui/selector_archivos.h"

#include <QFileDialog>

namespace vel::ui {

QString DialogoArchivos::abrir(QWidget* parent, const QString& titulo, const QString& inicial,
                               const QString& filtros)
{
    return QFileDialog::getOpenFileName(parent, titulo, inicial, filtros);
}

QString DialogoArchivos::guardar(QWidget* parent, const QString& titulo, const QString& propuesto,
                                 const QString& filtros)
{
    return QFileDialog::getSaveFileName(parent, titulo, propuesto, filtros);
}

QString DialogoArchivos::carpeta(QWidget* parent, const QString& titulo, const QString& inicial)
{
    return QFileDialog::getExistingDirectory(parent, titulo, inicial);
}

QString SelectorGuionado::siguiente(Tipo tipo, const QString& titulo, const QString& inicial,
                                    const QString& filtros)
{
    llamadas_.push_back({tipo, titulo, inicial, filtros});
    if (respuestas_.empty())
        return {};
    QString r = respuestas_.front();
    respuestas_.pop_front();
    return r;
}

QString SelectorGuionado::abrir(QWidget*, const QString& titulo, const QString& inicial,
                                const QString& filtros)
{
    return siguiente(Tipo::Abrir, titulo, inicial, filtros);
}

QString SelectorGuionado::guardar(QWidget*, const QString& titulo, const QString& propuesto,
                                  const QString& filtros)
{
    return siguiente(Tipo::Guardar, titulo, propuesto, filtros);
}

QString SelectorGuionado::carpeta(QWidget*, const QString& titulo, const QString& inicial)
{
    return siguiente(Tipo::Carpeta, titulo, inicial, {});
}

namespace {
SelectorArchivos* actual = nullptr;
} // namespace

SelectorArchivos& selectorArchivos()
{
    static DialogoArchivos dialogos;
    return actual ? *actual : dialogos;
}

void setSelectorArchivos(SelectorArchivos* selector)
{
    actual = selector;
}

} // namespace vel::ui
