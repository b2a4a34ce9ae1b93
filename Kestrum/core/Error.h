#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace kestrum {

// Base of every error enumeration: each subclass carries a `Kind` and its
// payload, and message() returns the text the user sees.
class Error : public std::exception {
public:
    Error() = default;
    Error(const Error&) = default;
    Error& operator=(const Error&) = default;
    ~Error() override;

    virtual QString message() const = 0;
    const char* what() const noexcept override;

private:
    mutable QByteArray what_;
};

// A decoded value did not have the expected shape (wrong JSON type, missing
// key, unparsable text).
class DecodingError : public Error {
public:
    enum class Kind { typeMismatch, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, QString detail);

    QString message() const override;

    Kind kind;
    QString detail;
};

} // namespace kestrum
