#include "shell/instancia.h"

#include "db/program_state.h"

namespace vel::shell {

InstanciaUnica::InstanciaUnica(const QString& raiz)
    : ruta_(db::rutaCandado(raiz)), lock_(std::make_unique<QLockFile>(ruta_))
{
    // The lock is held for hours; only a dead owner makes it stale, never its age.
    lock_->setStaleLockTime(0);
}

InstanciaUnica::~InstanciaUnica()
{
    if (tomada_)
        lock_->unlock();
}

bool InstanciaUnica::adquiere()
{
    if (tomada_)
        return true;
    if (lock_->tryLock(0)) {
        tomada_ = true;
        return true;
    }
    return lock_->error() != QLockFile::LockFailedError;
}

} // namespace vel::shell
