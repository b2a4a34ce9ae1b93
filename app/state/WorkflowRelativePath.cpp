#include "app/state/WorkflowRelativePath.h"

namespace vantrel {

std::optional<QStringList> workflowRelativePathComponents(const std::optional<QString>& path)
{
    const QString trimmed = path.value_or(QString()).trimmed();
    if (trimmed.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList components;
    for (const QString& component : trimmed.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String(".") || component == QLatin1String("..") || component.contains(QChar(u'\0')))
            return std::nullopt;
        components.append(component);
    }
    return components;
}

} // namespace vantrel
