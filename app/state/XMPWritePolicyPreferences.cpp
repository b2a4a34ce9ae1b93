#include "app/state/XMPWritePolicyPreferences.h"

#include "Kestrum/core/Preferences.h"

namespace vantrel {

kestrum::XMPWritePolicy xmpWritePolicyFromPreferences(const kestrum::Preferences& preferences)
{
    using kestrum::XMPWritePlacement;
    const bool embedsProcessed =
        preferences.boolValue(QString::fromLatin1(xmpWriteEmbedProcessedFormatsPreferenceKey), true);
    const bool embedsDng = preferences.boolValue(QString::fromLatin1(xmpWriteEmbedDngPreferenceKey), false);
    const auto processed = embedsProcessed ? XMPWritePlacement::embedded : XMPWritePlacement::sidecar;
    return kestrum::XMPWritePolicy(processed, processed,
                                   embedsDng ? XMPWritePlacement::embedded : XMPWritePlacement::sidecar, true, false);
}

} // namespace vantrel
