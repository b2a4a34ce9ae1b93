#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

#include <exception>

namespace vantrel {

// Why no runtime context could be built for an FTP source. Carries no text
// of its own: the tab shows the underlying error's description, or only the
// disconnected state.
class RuntimeContextError : public kestrum::Error {
public:
    enum class Kind {
        ftpEndpointUnavailable, // reading the password, the settings or building the endpoint failed
        ftpServerUnavailable,   // no database, or no saved server with the selection's id
    };

    static RuntimeContextError ftpEndpointUnavailable(std::exception_ptr underlying)
    {
        return RuntimeContextError(Kind::ftpEndpointUnavailable, std::move(underlying));
    }
    static RuntimeContextError ftpServerUnavailable() { return RuntimeContextError(Kind::ftpServerUnavailable, {}); }

    Kind kind() const { return kind_; }
    // The error under ftpEndpointUnavailable; null otherwise.
    const std::exception_ptr& underlying() const { return underlying_; }
    QString message() const override { return {}; }

private:
    RuntimeContextError(Kind kind, std::exception_ptr underlying) : kind_(kind), underlying_(std::move(underlying)) {}

    Kind kind_;
    std::exception_ptr underlying_;
};

} // namespace vantrel
