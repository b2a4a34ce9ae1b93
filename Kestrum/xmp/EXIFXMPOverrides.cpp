#include "Kestrum/xmp/EXIFXMPOverrides.h"

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/metadata/XMPGPSCoordinate.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPMetaWriteError.h"

#include <QFileInfo>

#include <cmath>

namespace kestrum {

namespace {

// The XMP properties that hold the corrections.
constexpr char dateTimeOriginal[] = "DateTimeOriginal"; // exif
constexpr char createDate[] = "CreateDate";             // xmp
constexpr char modifyDate[] = "ModifyDate";             // xmp
constexpr char gpsLatitude[] = "GPSLatitude";           // exif
constexpr char gpsLongitude[] = "GPSLongitude";         // exif
constexpr char gpsAltitude[] = "GPSAltitude";           // exif
constexpr char gpsAltitudeRef[] = "GPSAltitudeRef";     // exif

void recordCaptureDate(const EXIFPatchValue<QDateTime>& date, XMPMeta& xmp)
{
    if (const QDateTime* value = date.valueIfSet()) {
        xmp.setDateProperty(*value, XMPNamespace::exif, dateTimeOriginal);
        xmp.setDateProperty(*value, XMPNamespace::xmp, createDate);
        xmp.setDateProperty(*value, XMPNamespace::xmp, modifyDate);
        xmp.deleteProperty(XMPNamespace::vantrel, EXIFXMPMarker::dateTimeOriginalRemoved);
    } else if (date.isDelete()) {
        xmp.deleteProperty(XMPNamespace::exif, dateTimeOriginal);
        xmp.deleteProperty(XMPNamespace::xmp, createDate);
        xmp.deleteProperty(XMPNamespace::xmp, modifyDate);
        xmp.setBoolProperty(true, XMPNamespace::vantrel, EXIFXMPMarker::dateTimeOriginalRemoved);
    }
}

void recordGPS(const EXIFPatchValue<EXIFGPS>& gps, XMPMeta& xmp)
{
    if (const EXIFGPS* position = gps.valueIfSet()) {
        const std::optional<QString> latitude = xmpGPSCoordinateText(position->latitude, XMPGPSAxis::latitude);
        const std::optional<QString> longitude = xmpGPSCoordinateText(position->longitude, XMPGPSAxis::longitude);
        // A position with a value that is not a finite number cannot be
        // written; recording part of it would leave a position nobody set.
        if (!latitude || !longitude || (position->altitude && !std::isfinite(*position->altitude)))
            return;
        xmp.setStringProperty(*latitude, XMPNamespace::exif, gpsLatitude);
        xmp.setStringProperty(*longitude, XMPNamespace::exif, gpsLongitude);
        if (position->altitude) {
            xmp.setDoubleProperty(std::fabs(*position->altitude), XMPNamespace::exif, gpsAltitude);
            xmp.setIntProperty(*position->altitude < 0 ? 1 : 0, XMPNamespace::exif, gpsAltitudeRef);
        }
        xmp.deleteProperty(XMPNamespace::vantrel, EXIFXMPMarker::gpsRemoved);
    } else if (gps.isDelete()) {
        xmp.deleteProperty(XMPNamespace::exif, gpsLatitude);
        xmp.deleteProperty(XMPNamespace::exif, gpsLongitude);
        xmp.deleteProperty(XMPNamespace::exif, gpsAltitude);
        xmp.deleteProperty(XMPNamespace::exif, gpsAltitudeRef);
        xmp.setBoolProperty(true, XMPNamespace::vantrel, EXIFXMPMarker::gpsRemoved);
    }
}

// The UTC offset recorded in an XMP date text: "+00:00" for "Z", the
// text's last six characters when they form "±hh:mm", else nothing.
std::optional<QString> offsetOfDateText(const QString& text)
{
    if (text.endsWith(u'Z') || text.endsWith(u'z'))
        return QStringLiteral("+00:00");
    if (text.size() < 6)
        return std::nullopt;
    const QString tail = text.right(6);
    if (!CaptureTimestamp{QDateTime(), tail}.timeZone())
        return std::nullopt;
    return tail;
}

// Returns whether the record changed.
bool overrideCaptureDate(const XMPMeta& xmp, EXIFData& exif)
{
    if (xmp.boolProperty(XMPNamespace::vantrel, EXIFXMPMarker::dateTimeOriginalRemoved) == true) {
        exif.dateTimeOriginal.reset();
        exif.offsetTimeOriginal.reset();
        return true;
    }
    const std::optional<QString> text = xmp.dateStringProperty(XMPNamespace::exif, dateTimeOriginal);
    if (!text)
        return false;
    exif.dateTimeOriginal = xmp.dateProperty(XMPNamespace::exif, dateTimeOriginal);
    exif.offsetTimeOriginal = offsetOfDateText(*text);
    return true;
}

// Returns whether the record changed.
bool overrideGPS(const XMPMeta& xmp, EXIFData& exif)
{
    if (xmp.boolProperty(XMPNamespace::vantrel, EXIFXMPMarker::gpsRemoved) == true) {
        exif.gpsLatitude.reset();
        exif.gpsLongitude.reset();
        exif.gpsAltitude.reset();
        return true;
    }
    bool changed = false;
    const std::optional<QString> latitudeText = xmp.stringProperty(XMPNamespace::exif, gpsLatitude);
    const std::optional<QString> longitudeText = xmp.stringProperty(XMPNamespace::exif, gpsLongitude);
    if (latitudeText || longitudeText) {
        changed = true;
        const std::optional<double> latitude = latitudeText ? parseXMPGPSCoordinate(*latitudeText) : std::nullopt;
        const std::optional<double> longitude = longitudeText ? parseXMPGPSCoordinate(*longitudeText) : std::nullopt;
        if (latitude && longitude) {
            exif.gpsLatitude = latitude;
            exif.gpsLongitude = longitude;
        } else {
            // Half a position, or an unreadable one, hides the file's own.
            exif.gpsLatitude.reset();
            exif.gpsLongitude.reset();
            exif.gpsAltitude.reset();
        }
    }
    if (const std::optional<QString> altitudeText = xmp.stringProperty(XMPNamespace::exif, gpsAltitude)) {
        changed = true;
        if (const std::optional<double> altitude = parseXMPGPSAltitude(*altitudeText)) {
            const bool belowSeaLevel = xmp.intProperty(XMPNamespace::exif, gpsAltitudeRef) == 1;
            exif.gpsAltitude = belowSeaLevel ? -std::fabs(*altitude) : std::fabs(*altitude);
        } else {
            exif.gpsAltitude.reset();
        }
    }
    return changed;
}

} // namespace

void writeEXIFPatchToXMP(const EXIFPatch& patch, const QUrl& xmpFile)
{
    const QString path = xmpFile.toLocalFile();
    std::shared_ptr<XMPMeta> xmp = QFileInfo::exists(path) ? XMPMeta::initWithFilePath(path) : XMPMeta::init();
    if (!xmp)
        throw XMPMetaWriteError(XMPMetaWriteError::Kind::failed);
    recordEXIFPatchInXMP(patch, *xmp);
    xmp->write(xmpFile);
}

void recordEXIFPatchInXMP(const EXIFPatch& patch, XMPMeta& xmp)
{
    recordCaptureDate(patch.dateTimeOriginal, xmp);
    recordGPS(patch.gps, xmp);
}

std::optional<EXIFData> applyingXMPOverrides(const EXIFData& exif, const XMPMeta& xmp)
{
    EXIFData result = exif;
    const bool dateChanged = overrideCaptureDate(xmp, result);
    const bool gpsChanged = overrideGPS(xmp, result);
    if (!dateChanged && !gpsChanged)
        return std::nullopt;
    return result;
}

} // namespace kestrum
