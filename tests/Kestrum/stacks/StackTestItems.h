#pragma once

// Session items carrying stack fields and capture dates, for the stack
// planners' tests.

#include "Kestrum/sessionmodel/SessionCullable.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <optional>

namespace kestrum::test {

inline CullableRef stackRef(const QString& rawValue, const QString& endpoint = QStringLiteral("fs"))
{
    return CullableRef{MediaEndpointID{endpoint}, rawValue};
}

// An item with details (metadata carrying the stack fields given); without
// details when `hasDetails` is false.
inline SessionCullable stackItem(const QString& rawValue, std::optional<QString> stackId = std::nullopt,
                                 std::optional<std::int64_t> position = std::nullopt, bool hasDetails = true)
{
    Cullable cullable{stackRef(rawValue), rawValue, {}};
    if (!hasDetails)
        return SessionCullable{cullable, std::nullopt, false};
    CullableDetails details{cullable.ref, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    CullableMetadata metadata{cullable.ref, {}, {}};
    metadata.payload.vantrel.stackId = std::move(stackId);
    metadata.payload.vantrel.stackPosition = position;
    details.metadata = std::move(metadata);
    return SessionCullable{cullable, details, true};
}

// An item whose main file's EXIF gives the capture date `seconds` after a
// fixed instant; without a date when `seconds` is absent.
inline SessionCullable datedItem(const QString& rawValue, std::optional<double> seconds,
                                 std::optional<QString> stackId = std::nullopt,
                                 std::optional<std::int64_t> position = std::nullopt)
{
    auto item = stackItem(rawValue, std::move(stackId), position);
    if (seconds) {
        MediaAssetEXIFData exif;
        exif.data.dateTimeOriginal = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc())
                                         .addMSecs(static_cast<qint64>(*seconds * 1000.0));
        auto details = *item.details;
        details.exif = exif;
        item = SessionCullable{item.cullable, details, true};
    }
    return item;
}

// An item with a RAW file, a JPEG and a sidecar, all named after it, in
// the folder "/p".
inline SessionCullable rawJPEGPairItem(const QString& rawValue)
{
    SessionCullable item = stackItem(rawValue);
    const MediaEndpointID endpoint = item.cullable.ref.endpointID;
    item.cullable.assets = {
        MediaAsset(MediaAssetRef{endpoint, "file:///p/" + rawValue + ".CR3"}, MediaAssetKind::raw, rawValue + ".CR3"),
        MediaAsset(MediaAssetRef{endpoint, "file:///p/" + rawValue + ".JPG"}, MediaAssetKind::processed,
                   rawValue + ".JPG"),
        MediaAsset(MediaAssetRef{endpoint, "file:///p/" + rawValue + ".xmp"}, MediaAssetKind::xmp, rawValue + ".xmp")};
    return item;
}

} // namespace kestrum::test
