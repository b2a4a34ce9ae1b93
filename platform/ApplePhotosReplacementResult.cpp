#include "platform/ApplePhotosReplacementResult.h"

#include <QCoreApplication>

namespace vantrel {

namespace {
QString quotedAlbumWarning(const char* before, const QString& title, const char* after)
{
    return QCoreApplication::translate("ApplePhotosReplacementResult", before) + QLatin1Char('"') + title +
           QLatin1Char('"') + QCoreApplication::translate("ApplePhotosReplacementResult", after);
}
} // namespace

QString albumNotFoundWarning(const QString& albumTitle)
{
    return quotedAlbumWarning("Album ", albumTitle, " could not be re-found and was not restored.");
}

QString albumNotWritableWarning(const QString& albumTitle)
{
    return quotedAlbumWarning("Album ", albumTitle, " is no longer writable; skipped.");
}

QString sharedAlbumNotRestoredWarning(const QString& albumTitle)
{
    return quotedAlbumWarning("Shared album ", albumTitle,
                              " was not restored automatically; re-add the replacement manually if desired.");
}

} // namespace vantrel
