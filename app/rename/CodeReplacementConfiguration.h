#pragma once

#include "Kestrum/templates/CodeReplacementTable.h"

#include <QString>

#include <vector>

namespace vantrel {

// What a text input needs to expand codes inline: the enabled tables and
// the expansion settings, as they were when it was asked for.
struct CodeReplacementConfiguration {
    std::vector<kestrum::CodeReplacementTable> tables;
    QString delimiter = QStringLiteral("=");
    bool requiresClosingDelimiter = true;
    bool addsTrailingSpace = false;
};

} // namespace vantrel
