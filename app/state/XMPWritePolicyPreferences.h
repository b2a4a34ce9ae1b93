#pragma once

#include "Kestrum/model/XMPWritePolicy.h"

namespace kestrum {
class Preferences;
}

namespace vantrel {

inline constexpr auto xmpWriteEmbedProcessedFormatsPreferenceKey = "xmpWrite.embedProcessedFormats";
inline constexpr auto xmpWriteEmbedDngPreferenceKey = "xmpWrite.embedDng";

// The metadata write policy the user chose: JPEG and HEIF embedded when
// "xmpWrite.embedProcessedFormats" is true (true when unset), DNG embedded
// when "xmpWrite.embedDng" is true (false when unset), every other file in
// its sidecar; sidecar fallback on, no sidecar beside embedded metadata.
// Without preferences, the policy of the unset keys.
kestrum::XMPWritePolicy xmpWritePolicyFromPreferences(const kestrum::Preferences* preferences);

} // namespace vantrel
