#pragma once

#include <QString>

namespace vel::test {

// No child process of this one is left, running or waiting to be reaped (a
// stopped packing is reaped on a worker thread: wait for it with QTRY_).
bool sinProcesosHijos();

// Holds a packing (db::ponGanchoEmpaque) until the test lets it go, across
// the process the packing runs in: espera() blocks until suelta() or
// kMaximoMs, whichever comes first.
class Retencion {
public:
    static constexpr int kMaximoMs = 90000;
    Retencion();
    ~Retencion();
    Retencion(const Retencion&) = delete;
    Retencion& operator=(const Retencion&) = delete;
    void espera() const;
    void suelta();

private:
    int tubo_[2] = {-1, -1};
};

} // namespace vel::test
