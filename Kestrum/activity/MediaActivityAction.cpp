#include "Kestrum/activity/MediaActivityAction.h"

namespace kestrum {

QString MediaActivityAction::runTitle() const
{
    using K = Kind;
    switch (kind) {
    case K::rating:
        return QStringLiteral("Set Rating");
    case K::colorLabel:
        return QStringLiteral("Set Color Label");
    case K::flagged:
        return QStringLiteral("Set Flagged");
    case K::favorite:
        return QStringLiteral("Set Favorite");
    case K::finderLabel:
        return QStringLiteral("Set Finder Label");
    case K::userImmutable:
        return QStringLiteral("Set File Lock");
    case K::operation:
        return QStringLiteral("Operation");
    case K::copy:
        return QStringLiteral("Copy");
    case K::move:
        return QStringLiteral("Move");
    case K::rename:
        return QStringLiteral("Rename");
    case K::processImage:
        return QStringLiteral("Process Image");
    case K::extractEmbeddedJPEG:
        return QStringLiteral("Extract Embedded JPEG");
    case K::convertRAWToJPEG:
        return QStringLiteral("Convert RAW to JPEG");
    case K::convertRAWToHEIF:
        return QStringLiteral("Convert RAW to HEIF");
    case K::convertRAWToDNG:
        return QStringLiteral("Convert RAW to DNG");
    case K::updateXMP:
        return QStringLiteral("Update XMP");
    case K::updateIPTC:
        return QStringLiteral("Update IPTC");
    case K::updateEXIF:
        return QStringLiteral("Update EXIF");
    case K::crop:
        return QStringLiteral("Set Crop");
    case K::updateStack:
        return QStringLiteral("Update Stack");
    case K::trash:
        return QStringLiteral("Trash");
    case K::permanentlyDelete:
        return QStringLiteral("Permanently Delete");
    case K::addToContainer:
        return QStringLiteral("Add to Container");
    case K::removeFromContainer:
        return QStringLiteral("Remove from Container");
    case K::deleteRAWOnly:
        return QStringLiteral("Delete RAW Only");
    }
    return QStringLiteral("Operation");
}

} // namespace kestrum
