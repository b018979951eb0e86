#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace vantu {

// Base of every error the application throws. `description()` is the user-facing, localised text,
// looked up when the error is built.
class VantuError : public std::exception {
public:
    explicit VantuError(QString description = {});
    ~VantuError() override;

    virtual QString description() const;
    const char* what() const noexcept override;

protected:
    void setDescription(QString description);

private:
    QString m_description;
    QByteArray m_what;
};

// Thrown by long operations that noticed their CancellationToken fired.
class CancelledError : public VantuError {
public:
    CancelledError();
};

} // namespace vantu
