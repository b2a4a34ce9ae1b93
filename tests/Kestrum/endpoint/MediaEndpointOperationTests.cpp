#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "tests/support/RatingPatch.h"
#include "tests/support/TestEndpoint.h"

#include <gtest/gtest.h>

using namespace kestrum;
using vantrel::test::ratingPatch;
using vantrel::test::testEndpoint;
using Operation = MediaEndpointOperation;
using Selection = MediaEndpointOperation::MediaAssetSelection;

namespace {

const CullableRef shotA{testEndpoint, "file:///shoot/A"};
const CullableRef shotB{testEndpoint, "file:///shoot/B"};
const MediaEndpointContainerRef albumRef{testEndpoint, "album-1"};

} // namespace

TEST(MediaEndpointOperation, CasesNameTheirItemsAndSelections)
{
    const RenameRequest renameB{shotB, "Trip", NameCollisionPolicy::appendNumber,
                                WorkflowExtensionCaseOption::preserve};
    const MetadataUpdate update{shotA, ratingPatch(3), XMPWritePolicy::sidecarOnly, std::nullopt};
    struct Case {
        const char* name;
        Operation operation;
        Operation::Kind kind;
        std::vector<CullableRef> refs;
        std::optional<Selection> selection;
    };
    const Case cases[] = {
        {"trash",
         Operation::trash({shotA, shotB, shotA}, Selection::kind(MediaAssetKind::raw)),
         Operation::Kind::trash,
         {shotA, shotB, shotA},
         Selection::kind(MediaAssetKind::raw)},
        {"delete",
         Operation::permenentlyDelete({shotB}, Selection::all()),
         Operation::Kind::permenentlyDelete,
         {shotB},
         Selection::all()},
        {"rename", Operation::rename({renameB, renameB}), Operation::Kind::rename, {shotB, shotB}, std::nullopt},
        {"metadata", Operation::updateMetadata({update}), Operation::Kind::updateMetadata, {shotA}, std::nullopt},
        {"label",
         Operation::setFinderLabel({shotA}, FinderLabel::red, Selection::fileExtensions({"jpg"})),
         Operation::Kind::setFinderLabel,
         {shotA},
         Selection::fileExtensions({"jpg"})},
        {"lock",
         Operation::setUserImmutable({shotA, shotB}, true, Selection::all()),
         Operation::Kind::setUserImmutable,
         {shotA, shotB},
         Selection::all()},
        {"add",
         Operation::addToContainer({shotB}, albumRef, Selection::all()),
         Operation::Kind::addToContainer,
         {shotB},
         Selection::all()},
        {"remove",
         Operation::removeFromContainer({}, albumRef, Selection::all()),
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
    EXPECT_EQ(Operation::trash({shotA, shotB}, Selection::all()), Operation::trash({shotA, shotB}, Selection::all()));
    EXPECT_NE(Operation::trash({shotA, shotB}, Selection::all()), Operation::trash({shotB, shotA}, Selection::all()));
    // The same payload under another case is another operation.
    EXPECT_NE(Operation::trash({shotA}, Selection::all()), Operation::permenentlyDelete({shotA}, Selection::all()));
    EXPECT_NE(Operation::addToContainer({shotA}, albumRef, Selection::all()),
              Operation::removeFromContainer({shotA}, albumRef, Selection::all()));
    EXPECT_NE(Operation::addToContainer({shotA}, albumRef, Selection::all()),
              Operation::addToContainer({shotA}, {testEndpoint, "album-2"}, Selection::all()));
    EXPECT_NE(Operation::setFinderLabel({shotA}, FinderLabel::red, Selection::all()),
              Operation::setFinderLabel({shotA}, FinderLabel::none, Selection::all()));
    EXPECT_NE(Operation::setUserImmutable({shotA}, true, Selection::all()),
              Operation::setUserImmutable({shotA}, false, Selection::all()));
    EXPECT_NE(Operation::setUserImmutable({shotA}, true, Selection::all()),
              Operation::setUserImmutable({shotA}, true, Selection::kind(MediaAssetKind::raw)));
    EXPECT_NE(Operation::updateMetadata({{shotA, ratingPatch(3), XMPWritePolicy::sidecarOnly, std::nullopt}}),
              Operation::updateMetadata({{shotA, ratingPatch(4), XMPWritePolicy::sidecarOnly, std::nullopt}}));
}

TEST(MediaEndpointOperation, LockingLeavesSidecarsUnlocked)
{
    const Operation::SetUserImmutable lock{{shotA}, true, Selection::all()};
    const Operation::SetUserImmutable unlock{{shotA}, false, Selection::all()};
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
    const MediaAssetRef jpeg{testEndpoint, "file:///shoot/A.JPG"};
    const MetadataUpdate update{shotA, ratingPatch(3), XMPWritePolicy::embeddedJPEG, std::vector<MediaAssetRef>{jpeg}};
    EXPECT_EQ(update,
              (MetadataUpdate{shotA, ratingPatch(3), XMPWritePolicy::embeddedJPEG, std::vector<MediaAssetRef>{jpeg}}));
    EXPECT_NE(update,
              (MetadataUpdate{shotB, ratingPatch(3), XMPWritePolicy::embeddedJPEG, std::vector<MediaAssetRef>{jpeg}}));
    EXPECT_NE(update, (MetadataUpdate{shotA, XMPPayloadPatch{}, XMPWritePolicy::embeddedJPEG,
                                      std::vector<MediaAssetRef>{jpeg}}));
    EXPECT_NE(update,
              (MetadataUpdate{shotA, ratingPatch(3), XMPWritePolicy::embeddedDNG, std::vector<MediaAssetRef>{jpeg}}));
    // An absent list equals only an absent list.
    const MetadataUpdate unknownAssets{shotA, ratingPatch(3), XMPWritePolicy::embeddedJPEG, std::nullopt};
    const MetadataUpdate noAssets{shotA, ratingPatch(3), XMPWritePolicy::embeddedJPEG, std::vector<MediaAssetRef>{}};
    EXPECT_NE(unknownAssets, noAssets);
    EXPECT_EQ(unknownAssets, (MetadataUpdate{shotA, ratingPatch(3), XMPWritePolicy::embeddedJPEG, std::nullopt}));
}
