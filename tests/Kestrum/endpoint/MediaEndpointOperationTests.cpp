#include "Kestrum/endpoint/MediaEndpointOperation.h"

#include <gtest/gtest.h>

using namespace kestrum;
using Operation = MediaEndpointOperation;
using Selection = MediaEndpointOperation::MediaAssetSelection;

namespace {

const MediaEndpointID endpoint{"E1"};
const CullableRef a{endpoint, "file:///shoot/A"};
const CullableRef b{endpoint, "file:///shoot/B"};
const MediaEndpointContainerRef album{endpoint, "album-1"};

XMPPayloadPatch ratingPatch(int rating)
{
    XMPPayloadPatch patch;
    patch.workflow.rating = decltype(patch.workflow.rating)::set(rating);
    return patch;
}

} // namespace

TEST(MediaEndpointOperation, CasesNameTheirItemsAndSelections)
{
    const RenameRequest renameB{b, "Trip", NameCollisionPolicy::appendNumber, WorkflowExtensionCaseOption::preserve};
    const MetadataUpdate update{a, ratingPatch(3), XMPWritePolicy::sidecarOnly, std::nullopt};
    struct Case {
        const char* name;
        Operation operation;
        Operation::Kind kind;
        std::vector<CullableRef> refs;
        std::optional<Selection> selection;
    };
    const Case cases[] = {
        {"trash",
         Operation::trash({a, b, a}, Selection::kind(MediaAssetKind::raw)),
         Operation::Kind::trash,
         {a, b, a},
         Selection::kind(MediaAssetKind::raw)},
        {"delete",
         Operation::permenentlyDelete({b}, Selection::all()),
         Operation::Kind::permenentlyDelete,
         {b},
         Selection::all()},
        {"rename", Operation::rename({renameB, renameB}), Operation::Kind::rename, {b, b}, std::nullopt},
        {"metadata", Operation::updateMetadata({update}), Operation::Kind::updateMetadata, {a}, std::nullopt},
        {"label",
         Operation::setFinderLabel({a}, FinderLabel::red, Selection::fileExtensions({"jpg"})),
         Operation::Kind::setFinderLabel,
         {a},
         Selection::fileExtensions({"jpg"})},
        {"lock",
         Operation::setUserImmutable({a, b}, true, Selection::all()),
         Operation::Kind::setUserImmutable,
         {a, b},
         Selection::all()},
        {"add",
         Operation::addToContainer({b}, album, Selection::all()),
         Operation::Kind::addToContainer,
         {b},
         Selection::all()},
        {"remove",
         Operation::removeFromContainer({}, album, Selection::all()),
         Operation::Kind::removeFromContainer,
         {},
         Selection::all()},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.operation.kind(), c.kind);
        EXPECT_EQ(static_cast<size_t>(c.kind), i);
        EXPECT_EQ(c.operation.cullableRefs(), c.refs);
        EXPECT_EQ(c.operation.selection(), c.selection);
        for (size_t j = 0; j < std::size(cases); ++j)
            EXPECT_EQ(c.operation == cases[j].operation, i == j) << cases[j].name;
    }
}

TEST(MediaEndpointOperation, EqualityComparesPayloadsInOrder)
{
    EXPECT_EQ(Operation::trash({a, b}, Selection::all()), Operation::trash({a, b}, Selection::all()));
    EXPECT_NE(Operation::trash({a, b}, Selection::all()), Operation::trash({b, a}, Selection::all()));
    // The same payload under another case is another operation.
    EXPECT_NE(Operation::trash({a}, Selection::all()), Operation::permenentlyDelete({a}, Selection::all()));
    EXPECT_NE(Operation::addToContainer({a}, album, Selection::all()),
              Operation::removeFromContainer({a}, album, Selection::all()));
    EXPECT_NE(Operation::addToContainer({a}, album, Selection::all()),
              Operation::addToContainer({a}, {endpoint, "album-2"}, Selection::all()));
    EXPECT_NE(Operation::setFinderLabel({a}, FinderLabel::red, Selection::all()),
              Operation::setFinderLabel({a}, FinderLabel::none, Selection::all()));
    EXPECT_NE(Operation::setUserImmutable({a}, true, Selection::all()),
              Operation::setUserImmutable({a}, false, Selection::all()));
    EXPECT_NE(Operation::setUserImmutable({a}, true, Selection::all()),
              Operation::setUserImmutable({a}, true, Selection::kind(MediaAssetKind::raw)));
    EXPECT_NE(Operation::updateMetadata({{a, ratingPatch(3), XMPWritePolicy::sidecarOnly, std::nullopt}}),
              Operation::updateMetadata({{a, ratingPatch(4), XMPWritePolicy::sidecarOnly, std::nullopt}}));
}

TEST(MediaEndpointOperation, LockingLeavesSidecarsUnlocked)
{
    const Operation::SetUserImmutable lock{{a}, true, Selection::all()};
    const Operation::SetUserImmutable unlock{{a}, false, Selection::all()};
    for (const auto kind : {MediaAssetKind::raw, MediaAssetKind::processed, MediaAssetKind::video,
                            MediaAssetKind::thumbnail, MediaAssetKind::unsupported}) {
        EXPECT_TRUE(lock.lockStateFor(kind)) << toString(kind).toStdString();
        EXPECT_FALSE(unlock.lockStateFor(kind));
    }
    for (const auto kind : {MediaAssetKind::xmp, MediaAssetKind::companion}) {
        EXPECT_FALSE(lock.lockStateFor(kind)) << toString(kind).toStdString();
        EXPECT_FALSE(unlock.lockStateFor(kind));
    }
}

TEST(MetadataUpdate, ComparesItsFourFields)
{
    const MediaAssetRef jpeg{endpoint, "file:///shoot/A.JPG"};
    const MetadataUpdate update{a, ratingPatch(3), XMPWritePolicy::embeddedJPEG, std::vector<MediaAssetRef>{jpeg}};
    EXPECT_EQ(update,
              (MetadataUpdate{a, ratingPatch(3), XMPWritePolicy::embeddedJPEG, std::vector<MediaAssetRef>{jpeg}}));
    EXPECT_NE(update,
              (MetadataUpdate{b, ratingPatch(3), XMPWritePolicy::embeddedJPEG, std::vector<MediaAssetRef>{jpeg}}));
    EXPECT_NE(update,
              (MetadataUpdate{a, XMPPayloadPatch{}, XMPWritePolicy::embeddedJPEG, std::vector<MediaAssetRef>{jpeg}}));
    EXPECT_NE(update,
              (MetadataUpdate{a, ratingPatch(3), XMPWritePolicy::embeddedDNG, std::vector<MediaAssetRef>{jpeg}}));
    // An absent list equals only an absent list.
    const MetadataUpdate unknownAssets{a, ratingPatch(3), XMPWritePolicy::embeddedJPEG, std::nullopt};
    const MetadataUpdate noAssets{a, ratingPatch(3), XMPWritePolicy::embeddedJPEG, std::vector<MediaAssetRef>{}};
    EXPECT_NE(unknownAssets, noAssets);
    EXPECT_EQ(unknownAssets, (MetadataUpdate{a, ratingPatch(3), XMPWritePolicy::embeddedJPEG, std::nullopt}));
}
