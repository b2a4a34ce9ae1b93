#pragma once

#include <QString>

class QCoreApplication;

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The interface language chosen under "appLanguage": "system" (also when
// absent) follows the desktop's languages, any other text names one
// language as it is stored.
QString storedAppLanguage(const kestrum::Preferences& preferences);

// Installs the translation of the stored language into `application` when
// one is installed with the program; English (no translation) otherwise.
// Answers whether a translation was installed.
bool applyStoredLanguage(const kestrum::Preferences& preferences, QCoreApplication& application);

// Copies preferences of earlier releases once, guarded by
// "migration.legacyAppPreferences.version". No earlier release stored its
// preferences on this platform, so there is nothing to copy yet; the guard
// is still set and the count logged.
void migrateLegacyAppPreferences(kestrum::Preferences& preferences);

// Brings stored rendition preferences up to date: a number under
// "perf.thumbnailConcurrency" becomes 2, 4, 6 or 8 at every launch; once,
// guarded by "performance.thumbnailRawDecoderSemanticsVersion", "libRaw"
// under "image.thumbnailRawDecoder" becomes "embedded".
void migrateStoredRenditionPreferences(kestrum::Preferences& preferences);

} // namespace vantrel
