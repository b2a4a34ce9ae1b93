#include "Kestrum/metadata/EXIFData.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/EXIFPatch.h"

#include <string_view>
#include <tuple>

namespace kestrum {

namespace {

template <typename T> struct Field {
    std::string_view key;
    std::optional<T> EXIFData::*member;
};

// Every field in declaration order, with its key in the encoded form.
constexpr auto kEXIFDataFields = std::tuple{
    Field<QDateTime>{"dateTimeOriginal", &EXIFData::dateTimeOriginal},
    Field<QDateTime>{"dateTimeDigitized", &EXIFData::dateTimeDigitized},
    Field<QDateTime>{"dateTimeModified", &EXIFData::dateTimeModified},
    Field<QString>{"subSecTimeOriginal", &EXIFData::subSecTimeOriginal},
    Field<QString>{"offsetTimeOriginal", &EXIFData::offsetTimeOriginal},
    Field<QString>{"offsetTimeDigitized", &EXIFData::offsetTimeDigitized},
    Field<QString>{"make", &EXIFData::make},
    Field<QString>{"model", &EXIFData::model},
    Field<QString>{"lensModel", &EXIFData::lensModel},
    Field<QString>{"lensMake", &EXIFData::lensMake},
    Field<double>{"fNumber", &EXIFData::fNumber},
    Field<qint64>{"iso", &EXIFData::iso},
    Field<double>{"aperture", &EXIFData::aperture},
    Field<double>{"focalLength", &EXIFData::focalLength},
    Field<qint64>{"focalLengthIn35mm", &EXIFData::focalLengthIn35mm},
    Field<double>{"exposureTime", &EXIFData::exposureTime},
    Field<double>{"exposureBiasValue", &EXIFData::exposureBiasValue},
    Field<EXIFExposureProgram>{"exposureProgram", &EXIFData::exposureProgram},
    Field<EXIFMeteringMode>{"meteringMode", &EXIFData::meteringMode},
    Field<EXIFFlash>{"flash", &EXIFData::flash},
    Field<EXIFWhiteBalance>{"whiteBalance", &EXIFData::whiteBalance},
    Field<EXIFColorSpace>{"colorSpace", &EXIFData::colorSpace},
    Field<QString>{"colorProfileName", &EXIFData::colorProfileName},
    Field<double>{"gpsLatitude", &EXIFData::gpsLatitude},
    Field<double>{"gpsLongitude", &EXIFData::gpsLongitude},
    Field<double>{"gpsAltitude", &EXIFData::gpsAltitude},
    Field<qint64>{"imageWidth", &EXIFData::imageWidth},
    Field<qint64>{"imageHeight", &EXIFData::imageHeight},
    Field<EXIFOrientation>{"orientation", &EXIFData::orientation},
    Field<QString>{"software", &EXIFData::software},
    Field<QString>{"serialNumber", &EXIFData::serialNumber},
    Field<qint64>{"rating", &EXIFData::rating},
    Field<QString>{"userComment", &EXIFData::userComment},
};
static_assert(std::tuple_size_v<decltype(kEXIFDataFields)> == 33);

template <typename Visit> void forEachField(Visit&& visit)
{
    std::apply([&](const auto&... field) { (visit(field), ...); }, kEXIFDataFields);
}

template <typename T> bool fieldEqual(const std::optional<T>& a, const std::optional<T>& b)
{
    return a == b;
}

bool fieldEqual(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return canonicallyEqual(a, b);
}

template <typename T> void encodeField(Json& j, std::string_view key, const std::optional<T>& value)
{
    putOptional(j, key, value);
}

template <typename T> std::optional<T> decodeField(const Json& j, std::string_view key)
{
    return optionalField<T>(j, key);
}

} // namespace

std::optional<CaptureTimestamp> EXIFData::captureTimestamp() const
{
    if (dateTimeOriginal)
        return CaptureTimestamp{*dateTimeOriginal, offsetTimeOriginal};
    if (dateTimeDigitized)
        return CaptureTimestamp{*dateTimeDigitized, offsetTimeDigitized};
    return std::nullopt;
}

std::optional<QString> EXIFData::colorSpaceDisplayName() const
{
    if (colorSpace == EXIFColorSpace::sRGB || colorSpace == EXIFColorSpace::adobeRGB)
        return displayName(*colorSpace);
    if (colorProfileName)
        return colorProfileName;
    if (colorSpace == EXIFColorSpace::uncalibrated)
        return displayName(*colorSpace);
    return std::nullopt;
}

EXIFData EXIFData::applying(const EXIFPatch& patch) const
{
    EXIFData result = *this;
    result.dateTimeOriginal = patch.dateTimeOriginal.applied(dateTimeOriginal);
    if (patch.gps.isSet()) {
        const EXIFGPS& gps = patch.gps.value();
        result.gpsLatitude = gps.latitude;
        result.gpsLongitude = gps.longitude;
        result.gpsAltitude = gps.altitude;
    } else if (patch.gps.isDelete()) {
        result.gpsLatitude.reset();
        result.gpsLongitude.reset();
        result.gpsAltitude.reset();
    }
    const EXIFCameraPatch& camera = patch.camera;
    result.make = camera.make.applied(make);
    result.model = camera.model.applied(model);
    result.lensMake = camera.lensMake.applied(lensMake);
    result.lensModel = camera.lensModel.applied(lensModel);
    result.iso = camera.iso.applied(iso);
    result.focalLength = camera.focalLength.applied(focalLength);
    result.fNumber = camera.fNumber.applied(fNumber);
    result.exposureTime = camera.exposureTime.applied(exposureTime);
    result.orientation = patch.orientation.applied(orientation);
    result.userComment = patch.userComment.applied(userComment);
    return result;
}

bool operator==(const EXIFData& a, const EXIFData& b)
{
    bool equal = true;
    forEachField([&](const auto& field) { equal = equal && fieldEqual(a.*field.member, b.*field.member); });
    return equal;
}

void to_json(Json& j, const EXIFData& value)
{
    // Encoded aside: a field that refuses to encode throws while `j` may
    // still be under construction, which would leak what it holds.
    Json encoded = Json::object();
    forEachField([&](const auto& field) { encodeField(encoded, field.key, value.*field.member); });
    j = std::move(encoded);
}

void from_json(const Json& j, EXIFData& value)
{
    if (!j.is_object())
        throwTypeMismatch("object", j.type_name());
    EXIFData decoded;
    forEachField([&](const auto& field) {
        using T = typename std::remove_reference_t<decltype(decoded.*field.member)>::value_type;
        decoded.*field.member = decodeField<T>(j, field.key);
    });
    value = std::move(decoded);
}

} // namespace kestrum
