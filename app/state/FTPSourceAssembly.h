#pragma once

// Turning a saved FTP or FTPS server and its password into the settings of
// an FTP source, with the cache location and limits that apply to it.

#include "app/state/FTPSourceSettings.h"

#include <QString>
#include <QUrl>

namespace kestrum {
class Preferences;
}
namespace vantrel::persistence {
struct FTPServerRecord;
}

namespace vantrel {

// The settings of the source for `record` opened with `password` (pass an
// empty text when the server has none). "FTP" selects plain FTP and "FTPS"
// explicit FTPS; the cache limits are the record's own, else the
// preferences'. Throws FTPSourceAssemblyError (unsupportedProtocol,
// missingUsername — checked before any folder is made) or std::system_error
// when the cache folder cannot be made.
FTPSourceSettings makeFTPSourceConfiguration(const persistence::FTPServerRecord& record, const QString& password,
                                             const kestrum::Preferences& preferences);

// "$XDG_CACHE_HOME/Vantrel/FTP" (the user's cache folder when the variable is
// unset), made with its parents when missing; every FTP source caches below
// it. Throws std::system_error when it cannot be made.
QUrl ftpCacheRootURL();

// "performance.ftpCacheByteLimit" in bytes; 26,843,545,600 (25 GiB) when
// absent or not a number.
qint64 ftpCacheByteLimitPreference(const kestrum::Preferences& preferences);
// "performance.ftpCachedPreviewMaxDimension" in pixels; 2048 when absent or
// not a number.
qint64 ftpCachedPreviewMaxDimensionPreference(const kestrum::Preferences& preferences);

} // namespace vantrel
