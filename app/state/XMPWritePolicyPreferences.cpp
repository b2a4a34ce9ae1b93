#include "app/state/XMPWritePolicyPreferences.h"

#include "Kestrum/core/Preferences.h"

namespace vantrel {

namespace {

kestrum::XMPWritePolicy xmpWritePolicy(bool embedsProcessed, bool embedsDng)
{
    using kestrum::XMPWritePlacement;
    const auto processed = embedsProcessed ? XMPWritePlacement::embedded : XMPWritePlacement::sidecar;
    return kestrum::XMPWritePolicy(processed, processed,
                                   embedsDng ? XMPWritePlacement::embedded : XMPWritePlacement::sidecar, true, false);
}

} // namespace

kestrum::XMPWritePolicy xmpWritePolicyFromPreferences(const kestrum::Preferences* preferences)
{
    if (!preferences)
        return xmpWritePolicy(true, false);
    return xmpWritePolicy(preferences->boolValue(QString::fromLatin1(xmpWriteEmbedProcessedFormatsPreferenceKey), true),
                          preferences->boolValue(QString::fromLatin1(xmpWriteEmbedDngPreferenceKey), false));
}

} // namespace vantrel
