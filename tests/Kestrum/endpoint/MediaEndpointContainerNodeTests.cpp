#include "Kestrum/endpoint/MediaEndpointContainerNode.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrum;
using Caps = MediaEndpointContainerCapabilities;
using Kind = MediaEndpointContainerNodeKind;

namespace {

const MediaEndpointID photoLibrary{"photos"};

MediaEndpointContainerNode album()
{
    return {MediaEndpointContainerNodeRef{photoLibrary, "album-1"},
            MediaEndpointContainerNodeRef{photoLibrary, "folder-1"},
            QString::fromUtf8("\u00c9t\u00e9"),
            Kind::album,
            12,
            MediaEndpointContainerRef{photoLibrary, "album-1"},
            Caps{Caps::addToContainer, Caps::createCullables}};
}

} // namespace

TEST(MediaEndpointContainerNode, EqualWhenAllSevenFieldsAreEqual)
{
    struct Case {
        const char* name;
        std::function<void(MediaEndpointContainerNode&)> change;
        bool stillEqual;
    };
    const Case cases[] = {
        {"unchanged", [](auto&) {}, true},
        {"display name decomposed", [](auto& n) { n.displayName = QString::fromUtf8("E\u0301te\u0301"); }, true},
        {"ref", [](auto& n) { n.ref.rawValue = "album-2"; }, false},
        {"parent absent", [](auto& n) { n.parentRef.reset(); }, false},
        {"display name case", [](auto& n) { n.displayName = QString::fromUtf8("\u00e9t\u00e9"); }, false},
        {"kind", [](auto& n) { n.kind = Kind::smartAlbum; }, false},
        {"asset count absent", [](auto& n) { n.assetCount.reset(); }, false},
        {"asset count other", [](auto& n) { n.assetCount = 0; }, false},
        {"container ref absent", [](auto& n) { n.containerRef.reset(); }, false},
        {"container ref endpoint", [](auto& n) { n.containerRef->endpointID = MediaEndpointID{"other"}; }, false},
        {"capabilities", [](auto& n) { n.capabilities.insert(Caps::removeFromContainer); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto changed = album();
        c.change(changed);
        EXPECT_EQ(changed == album(), c.stillEqual);
    }

    // Absent against 0, the other way round.
    auto countedZero = album();
    countedZero.assetCount = 0;
    auto uncounted = album();
    uncounted.assetCount.reset();
    EXPECT_NE(countedZero, uncounted);
}

TEST(MediaEndpointContainerNode, KindsHashByCase)
{
    const QSet<Kind> kinds{Kind::folder, Kind::album, Kind::smartAlbum, Kind::album};
    EXPECT_EQ(kinds.size(), 3);
}
