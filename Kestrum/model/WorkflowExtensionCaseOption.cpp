#include "Kestrum/model/WorkflowExtensionCaseOption.h"

namespace kestrum {

QString applyingExtensionCase(const QString& suffix, WorkflowExtensionCaseOption option)
{
    switch (option) {
    case WorkflowExtensionCaseOption::lowercase:
        return suffix.toLower();
    case WorkflowExtensionCaseOption::uppercase:
        return suffix.toUpper();
    case WorkflowExtensionCaseOption::preserve:
        break;
    }
    return suffix;
}

} // namespace kestrum
