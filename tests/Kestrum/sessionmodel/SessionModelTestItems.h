#pragma once

// Small builders for the items the session model's tests count, date and
// compare.

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "tests/support/TestEndpoint.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <ostream>
#include <vector>

namespace kestrum {
inline void PrintTo(const CaptureTimestamp& timestamp, std::ostream* os)
{
    *os << timestamp.date.toString(Qt::ISODateWithMs).toStdString() << " offset "
        << timestamp.utcOffset.value_or(QStringLiteral("none")).toStdString();
}
} // namespace kestrum

namespace vantrel::test::sessionmodel {

struct AssetSpec {
    kestrum::MediaAssetKind kind;
    std::optional<QString> fileExtension = std::nullopt;
    std::optional<qint64> byteSize = std::nullopt;
    bool locked = false;
    std::optional<QDateTime> creationDate = std::nullopt;
};

inline kestrum::CullableRef itemRef(const QString& name) { return {testEndpoint, name}; }

inline kestrum::Cullable cullable(const QString& name, const std::vector<AssetSpec>& assets = {})
{
    kestrum::Cullable result{itemRef(name), name, {}};
    int index = 0;
    for (const AssetSpec& spec : assets) {
        const QString assetName = QStringLiteral("%1-%2").arg(name).arg(index++);
        // Extensions are given explicitly; an absent one must stay absent,
        // so the asset's display name carries none.
        kestrum::MediaAsset asset(kestrum::MediaAssetRef{testEndpoint, assetName}, spec.kind, assetName,
                                  spec.fileExtension, spec.byteSize, spec.locked, QStringList{}, std::nullopt,
                                  spec.creationDate);
        asset.fileExtension = spec.fileExtension;
        result.assets.push_back(std::move(asset));
    }
    return result;
}

inline kestrum::MediaAssetEXIFData exifRecord(const QString& name, kestrum::EXIFData data)
{
    return {kestrum::MediaAssetRef{testEndpoint, name + QStringLiteral("-exif")}, std::move(data)};
}

inline kestrum::CullableDetails details(const QString& name, std::optional<kestrum::XMPPayload> payload = std::nullopt,
                                        std::optional<kestrum::EXIFData> exif = std::nullopt,
                                        std::optional<kestrum::EXIFData> rawEXIF = std::nullopt)
{
    kestrum::CullableDetails result;
    result.ref = itemRef(name);
    if (payload)
        result.metadata = kestrum::CullableMetadata{itemRef(name), std::move(*payload), {}};
    if (exif)
        result.exif = exifRecord(name, std::move(*exif));
    if (rawEXIF)
        result.rawEXIF = exifRecord(name + QStringLiteral("-raw"), std::move(*rawEXIF));
    return result;
}

} // namespace vantrel::test::sessionmodel
