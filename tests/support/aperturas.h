#pragma once

#include <QString>
#include <QStringList>

namespace vel::test {

// The files of a folder opened by anyone while it lives, as the kernel tells
// them (inotify): a file list that reads what it lists shows here.
class Aperturas {
public:
    explicit Aperturas(const QString& carpeta);
    ~Aperturas();
    Aperturas(const Aperturas&) = delete;
    Aperturas& operator=(const Aperturas&) = delete;
    bool activa() const { return vigia_ >= 0; }

    // The names opened since the last call.
    QStringList archivos();

private:
    int fd_;
    int vigia_;
};

} // namespace vel::test
