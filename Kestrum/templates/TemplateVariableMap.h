#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace kestrum {

// The values of one rendering: variable name (compared exactly) to text. A
// variable without a value is absent.
using TemplateVariableMap = QHash<QString, QString>;

// Sets `name` to `value`, or removes it when there is no value: a later
// setting always replaces an earlier one.
inline void setTemplateVariable(TemplateVariableMap& map, const QString& name, const std::optional<QString>& value)
{
    if (value)
        map.insert(name, *value);
    else
        map.remove(name);
}

} // namespace kestrum
