#pragma once

#include <QString>
#include <QUuid>

namespace vantrel {

// A transient message shown over a tab's grid; every toast gets its own id.
struct GridToast {
    QUuid id = QUuid::createUuid();
    QString message;

    friend bool operator==(const GridToast&, const GridToast&) = default;
};

} // namespace vantrel
