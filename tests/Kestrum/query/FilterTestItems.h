#pragma once

// Session items for filter and search tests: an item with chosen files,
// metadata and EXIF values, and how far its details are loaded.

#include "Kestrum/query/FilterOutcome.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include "tests/support/TestEndpoint.h"

#include <optional>
#include <ostream>
#include <vector>

namespace kestrum {

inline void PrintTo(FilterOutcome outcome, std::ostream* os)
{
    *os << toString(outcome).toStdString();
}

} // namespace kestrum

namespace vantrel::test {

inline kestrum::MediaAsset filterTestAsset(kestrum::MediaAssetKind kind, const QString& fileName)
{
    return kestrum::MediaAsset(kestrum::MediaAssetRef{testEndpoint, "file:///photos/" + fileName}, kind, fileName);
}

struct FilterTestItem {
    enum class Details { complete, incomplete, absent };

    std::optional<QString> baseName = QStringLiteral("IMG_0001");
    std::vector<kestrum::MediaAsset> assets{filterTestAsset(kestrum::MediaAssetKind::processed, "IMG_0001.JPG")};
    std::optional<kestrum::XMPPayload> payload;
    std::optional<kestrum::EXIFData> exif;
    Details details = Details::complete;

    kestrum::SessionCullable make() const
    {
        kestrum::Cullable cullable;
        cullable.ref = kestrum::CullableRef{testEndpoint, "file:///photos/" + baseName.value_or("unnamed")};
        cullable.baseName = baseName;
        cullable.assets = assets;
        if (details == Details::absent)
            return kestrum::SessionCullable(cullable, std::nullopt, false);
        kestrum::CullableDetails read;
        read.ref = cullable.ref;
        if (payload)
            read.metadata = kestrum::CullableMetadata{cullable.ref, *payload, {}};
        if (exif)
            read.exif = kestrum::MediaAssetEXIFData{assets.front().ref, *exif};
        return kestrum::SessionCullable(cullable, read, details == Details::complete);
    }
};

} // namespace vantrel::test
