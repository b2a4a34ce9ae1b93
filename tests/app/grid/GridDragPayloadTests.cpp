#include "app/grid/GridDragPayload.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace vantrel;
using kestrum::MediaEndpointKind;

namespace {

const QUuid payloadTabID = QUuid::fromString(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));

GridDragPayload payloadWith(MediaEndpointKind kind, bool allowsMove, std::optional<QStringList> refs)
{
    return GridDragPayload{payloadTabID, QStringLiteral("file:///photos/A.CR3"), kind, allowsMove, std::move(refs)};
}

} // namespace

TEST(GridDragPayload, EncodesCompactJsonWithTheKeysInOrderAndDecodesBack)
{
    const struct Case {
        const char* name;
        GridDragPayload payload;
        QByteArray bytes;
    } cases[] = {
        {"whole item", payloadWith(MediaEndpointKind::filesystem, true, std::nullopt),
         R"({"sourceTabID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","cullableRefRawValue":"file:///photos/A.CR3",)"
         R"("sourceKind":"filesystem","allowsMove":true})"},
        {"limited to assets",
         payloadWith(MediaEndpointKind::ftp, false, QStringList{"file:///photos/A.JPG", "file:///photos/A.CR3"}),
         R"({"sourceTabID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","cullableRefRawValue":"file:///photos/A.CR3",)"
         R"("sourceKind":"ftp","allowsMove":false,"selectedAssetRefs":["file:///photos/A.JPG","file:///photos/A.CR3"]})"},
        {"limited to no asset", payloadWith(MediaEndpointKind::applePhotos, false, QStringList{}),
         R"({"sourceTabID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","cullableRefRawValue":"file:///photos/A.CR3",)"
         R"("sourceKind":"applePhotos","allowsMove":false,"selectedAssetRefs":[]})"},
        {"camera", payloadWith(MediaEndpointKind::camera, false, std::nullopt),
         R"({"sourceTabID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","cullableRefRawValue":"file:///photos/A.CR3",)"
         R"("sourceKind":"camera","allowsMove":false})"},
        {"immich", payloadWith(MediaEndpointKind::immich, true, std::nullopt),
         R"({"sourceTabID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","cullableRefRawValue":"file:///photos/A.CR3",)"
         R"("sourceKind":"immich","allowsMove":true})"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(testCase.payload.encoded(), testCase.bytes);
        EXPECT_EQ(GridDragPayload::decoded(testCase.bytes), testCase.payload);
    }
}

TEST(GridDragPayload, DecodesByKeyAndRejectsDocumentsWithoutTheRequiredMembers)
{
    const GridDragPayload whole = payloadWith(MediaEndpointKind::filesystem, true, std::nullopt);
    const struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<GridDragPayload> expected;
    } cases[] = {
        {"keys in another order, lower-case UUID, unknown key",
         R"({"allowsMove":true,"extra":[1,2],"sourceKind":"filesystem",)"
         R"("cullableRefRawValue":"file:///photos/A.CR3","sourceTabID":"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"})",
         whole},
        {"null selectedAssetRefs",
         R"({"sourceTabID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","cullableRefRawValue":"file:///photos/A.CR3",)"
         R"("sourceKind":"filesystem","allowsMove":true,"selectedAssetRefs":null})",
         whole},
        {"no allowsMove",
         R"({"sourceTabID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","cullableRefRawValue":"file:///photos/A.CR3",)"
         R"("sourceKind":"filesystem"})",
         std::nullopt},
        {"no sourceTabID",
         R"({"cullableRefRawValue":"file:///photos/A.CR3","sourceKind":"filesystem","allowsMove":true})", std::nullopt},
        {"no cullableRefRawValue",
         R"({"sourceTabID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","sourceKind":"filesystem","allowsMove":true})",
         std::nullopt},
        {"unknown source kind",
         R"({"sourceTabID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","cullableRefRawValue":"x",)"
         R"("sourceKind":"smb","allowsMove":true})",
         std::nullopt},
        {"source kind in another case",
         R"({"sourceTabID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","cullableRefRawValue":"x",)"
         R"("sourceKind":"Filesystem","allowsMove":true})",
         std::nullopt},
        {"allowsMove as a number",
         R"({"sourceTabID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","cullableRefRawValue":"x",)"
         R"("sourceKind":"filesystem","allowsMove":1})",
         std::nullopt},
        {"UUID in braces",
         R"({"sourceTabID":"{6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B}","cullableRefRawValue":"x",)"
         R"("sourceKind":"filesystem","allowsMove":true})",
         std::nullopt},
        {"selectedAssetRefs holding a number",
         R"({"sourceTabID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","cullableRefRawValue":"x",)"
         R"("sourceKind":"filesystem","allowsMove":true,"selectedAssetRefs":[3]})",
         std::nullopt},
        {"an array", R"([1,2,3])", std::nullopt},
        {"not JSON", "file:///photos/A.CR3", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(GridDragPayload::decoded(testCase.bytes), testCase.expected);
    }
}

TEST(GridDragPayload, EqualityAndHashCoverEveryField)
{
    const GridDragPayload base = payloadWith(MediaEndpointKind::filesystem, true, std::nullopt);
    GridDragPayload otherTab = base;
    otherTab.sourceTabID = QUuid::createUuid();
    GridDragPayload otherRef = base;
    otherRef.cullableRefRawValue = QStringLiteral("file:///photos/B.CR3");
    GridDragPayload otherKind = base;
    otherKind.sourceKind = MediaEndpointKind::camera;
    GridDragPayload otherMove = base;
    otherMove.allowsMove = false;
    GridDragPayload emptyRefs = base;
    emptyRefs.selectedAssetRefs = QStringList{};

    const QSet<GridDragPayload> set{base, otherTab, otherRef, otherKind, otherMove, emptyRefs, base};
    EXPECT_EQ(set.size(), 6);
    EXPECT_NE(base, emptyRefs);
}
