#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace vantrel {

// The secret store refused or failed an operation. `status` is the store's
// own error code; `detail` its description, which never holds the secret.
class SecretStoreError : public kestrum::Error {
public:
    SecretStoreError(qint32 status, QString detail) : status(status), detail(std::move(detail)) {}

    QString message() const override;

    qint32 status;
    QString detail;
};

} // namespace vantrel
