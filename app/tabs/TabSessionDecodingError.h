#pragma once

#include "Kestrum/core/Error.h"

#include <QString>
#include <QStringList>

namespace vantrel {

// A saved tab session that cannot be read: what went wrong, where (the
// member names and array positions from the top object down) and a
// description. Any such error fails the whole document.
class TabSessionDecodingError : public kestrum::Error {
public:
    enum class Kind { typeMismatch, keyNotFound, valueNotFound, dataCorrupted };

    TabSessionDecodingError(Kind kind, QStringList codingPath, QString description);

    // The description followed by the coding path.
    QString message() const override;

    Kind kind;
    QStringList codingPath;
    QString description;
};

} // namespace vantrel
