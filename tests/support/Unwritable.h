#pragma once
#include <QByteArray>
#include <QString>

// Makes a file or folder unwritable for this process while it lives: by its permission bits for an
// ordinary user, by the immutable flag for root (who passes over permission bits). Error() is the
// errno a write then meets, 0 when this system cannot do it.
class Unwritable {
public:
    explicit Unwritable(const QString& path);
    ~Unwritable();
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;
    int Error() const { return error_; }

private:
    bool SetImmutable(bool on);

    QByteArray path_;
    int error_ = 0;
    bool chmodded_ = false;
};
