#pragma once

// Thrown errors seen as a chain of described errors: each has a domain, a
// numeric code and a description, and may wrap an underlying error (a
// std::nested_exception). File-system calls throw std::system_error whose
// category is the POSIX one ("generic") or the system one; other errors
// have their type name as domain and code 0.

#include <QString>

#include <exception>
#include <vector>

namespace kestrum {

struct DescribedError {
    QString domain;
    int code = 0;
    QString description;
    // The errno value for errors of the POSIX and system categories; 0 otherwise.
    int posixCode = 0;
};

// The error's description as the user would read it ("No such file or
// directory"; an engine error's message).
QString errorDescription(const std::exception_ptr& error);

// The same, with `whenUnknown` for an error of no known type.
QString errorDescription(const std::exception_ptr& error, const QString& whenUnknown);

// The error itself, then each underlying error it wraps, in order.
std::vector<DescribedError> describedErrorChain(const std::exception_ptr& error);

// A system_error of the POSIX category for `errnoValue`, about `path`.
std::exception_ptr posixError(int errnoValue, const QString& path = {});

} // namespace kestrum
