#include "app/tabs/HydrationTitles.h"

#include <QCoreApplication>

namespace vantrel {

QString HydrationTitles::loadingMetadata()
{
    return QCoreApplication::translate("SourceSessionCoordinator", "Loading metadata");
}

QString HydrationTitles::loadingXMPMetadata()
{
    return QCoreApplication::translate("SourceSessionCoordinator", "Loading XMP metadata");
}

QString HydrationTitles::loadingEXIFMetadata()
{
    return QCoreApplication::translate("SourceSessionCoordinator", "Loading EXIF metadata");
}

QString HydrationTitles::loadingRequiredMetadata()
{
    return QCoreApplication::translate("SourceSessionCoordinator", "Loading required metadata");
}

QString HydrationTitles::updatingFilenames()
{
    return QCoreApplication::translate("SourceSessionCoordinator", "Updating filenames");
}

} // namespace vantrel
