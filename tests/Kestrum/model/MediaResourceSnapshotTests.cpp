#include "Kestrum/model/MediaResourceSnapshot.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(MediaResourceSnapshot, ReferencesCompareByCaseAndExactPayload)
{
    const MediaEndpointID e1{"E1"};
    const QString text = "file:///shoot/IMG_0001";
    const MediaResourceRef cullable{CullableRef{e1, text}};
    const MediaResourceRef asset{MediaAssetRef{e1, text}};
    const MediaResourceRef container{MediaEndpointContainerRef{e1, text}};
    const MediaResourceRef request{CreateCullableRequestID{text}};
    const MediaResourceRef all[] = {cullable, asset, container, request};
    const MediaResourceRef::Kind kinds[] = {MediaResourceRef::Kind::cullable, MediaResourceRef::Kind::asset,
                                            MediaResourceRef::Kind::container, MediaResourceRef::Kind::createRequest};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(all[i].kind(), kinds[i]);
        for (size_t j = 0; j < 4; ++j)
            EXPECT_EQ(all[i] == all[j], i == j) << i << " " << j;
    }
    EXPECT_EQ(*container.container(), (MediaEndpointContainerRef{e1, text}));
    EXPECT_EQ(container.asset(), nullptr);
    EXPECT_NE(cullable, (MediaResourceRef{CullableRef{MediaEndpointID{"E2"}, text}}));
    EXPECT_NE(cullable, (MediaResourceRef{CullableRef{e1, text.toUpper()}}));
}

TEST(MediaResourceSnapshot, SnapshotsCompareEveryFieldTextsCanonically)
{
    const MediaEndpointID e1{"E1"};
    const MediaResourceRef ref{MediaAssetRef{e1, "file:///shoot/a.jpg"}};
    const QString composed = QString::fromUtf8("\u00c9t\u00e9");
    const QString decomposed = QString::fromUtf8("E\u0301te\u0301");
    const MediaLocationSnapshot location{e1, MediaEndpointKind::filesystem, "Disk", composed};

    const MediaResourceSnapshot base{ref, composed, location};
    EXPECT_EQ(base,
              (MediaResourceSnapshot{ref, decomposed,
                                     MediaLocationSnapshot{e1, MediaEndpointKind::filesystem, "Disk", decomposed}}));
    EXPECT_NE(base, (MediaResourceSnapshot{ref, std::nullopt, location}));
    EXPECT_NE(base, (MediaResourceSnapshot{ref, composed, std::nullopt}));
    EXPECT_NE(base, (MediaResourceSnapshot{ref, composed,
                                           MediaLocationSnapshot{e1, MediaEndpointKind::ftp, "Disk", composed}}));
    EXPECT_NE(location,
              (MediaLocationSnapshot{MediaEndpointID{"E2"}, MediaEndpointKind::filesystem, "Disk", composed}));
    EXPECT_NE(location, (MediaLocationSnapshot{e1, MediaEndpointKind::filesystem, std::nullopt, composed}));
    EXPECT_NE(location, (MediaLocationSnapshot{e1, MediaEndpointKind::filesystem, "Disk", ""}));

    struct Case {
        std::optional<QString> endpointName;
        std::optional<QString> path;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"Disk", "Shoots/2024", "Shoots/2024"},     {"Disk", std::nullopt, "Disk"}, {"Disk", "", "Disk"},
        {std::nullopt, std::nullopt, std::nullopt}, {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.value_or("(none)").toStdString());
        EXPECT_EQ((MediaLocationSnapshot{e1, MediaEndpointKind::filesystem, c.endpointName, c.path}.displayText()),
                  c.expected);
    }
}
