#include "app/rename/ExtensionCasePreference.h"

#include "Kestrum/core/Preferences.h"

namespace vantrel {

kestrum::WorkflowExtensionCaseOption extensionCaseFromPreferences(const kestrum::Preferences* preferences)
{
    const QString stored = preferences ? preferences->stringValue(extensionCasePreferenceKey) : QString();
    if (stored == u"Lowercase")
        return kestrum::WorkflowExtensionCaseOption::lowercase;
    if (stored == u"Uppercase")
        return kestrum::WorkflowExtensionCaseOption::uppercase;
    return kestrum::WorkflowExtensionCaseOption::preserve;
}

} // namespace vantrel
