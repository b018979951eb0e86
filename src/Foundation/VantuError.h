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

// The text of any error, for the log or the user: description() of a VantuError (localised),
// else what() read as UTF-8.
QString describe(const std::exception& error);

// Thrown by long operations that noticed their CancellationToken fired.
class CancelledError : public VantuError {
public:
    CancelledError();
};

} // namespace vantu
