#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace vel::shell {

// One running program per data root: a lock file in the root, held for the
// program's life. A lock left by a program that died is taken over.
class InstanciaUnica {
public:
    explicit InstanciaUnica(const QString& raiz);
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // True when this program may run: the lock is ours now. False only when
    // another live program holds it. A root where no lock can be written
    // (read-only) does not stop the program; the database check comes later.
    bool adquiere();
    bool tomada() const { return tomada_; }
    QString ruta() const { return ruta_; }

private:
    QString ruta_;
    std::unique_ptr<QLockFile> lock_;
    bool tomada_ = false;
};

} // namespace vel::shell
