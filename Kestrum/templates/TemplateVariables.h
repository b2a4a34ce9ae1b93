#pragma once

#include "Kestrum/templates/TemplateVariable.h"

#include <QSet>
#include <QString>

#include <map>
#include <vector>

namespace kestrum {

// The fixed catalogue of variables offered to users, built once on first use
// and read-only afterwards (safe from any thread).
class TemplateVariables {
public:
    // Every category's variables in catalogue order.
    static const std::map<TemplateVariableCategory, std::vector<TemplateVariable>>& byCategory();
    // The category lists one after another.
    static std::vector<TemplateVariable> all();
    // The names of all variables ("Year", "Session.ProjectName",
    // "IPTC.Title"); membership is exact and case-sensitive.
    static const QSet<QString>& knownNames();
};

} // namespace kestrum
