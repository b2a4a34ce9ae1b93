#pragma once

#include "Kestrum/model/WorkflowExtensionCaseOption.h"

#include <QString>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The letter case of new file names' extensions, stored under
// "rename.extensionCase": "Lowercase", "Uppercase", anything else (or no
// preferences) keeps the case.
inline const QString extensionCasePreferenceKey = QStringLiteral("rename.extensionCase");
kestrum::WorkflowExtensionCaseOption extensionCaseFromPreferences(const kestrum::Preferences* preferences);

} // namespace vantrel
