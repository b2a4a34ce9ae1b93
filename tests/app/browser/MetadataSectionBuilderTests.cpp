#include "app/browser/GridSectionBuilder.h"
#include "app/browser/MetadataSectionBuilder.h"
#include "tests/app/support/SectionPresentations.h"

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::capturedCell;
using vantrel::test::describe;
using vantrel::test::sectionCell;

namespace {

MediaGridItemPresentation stackedCell(const QString& name, const std::optional<QString>& stackID,
                                      const std::optional<QString>& date = std::nullopt)
{
    MediaGridItemPresentation cell = date ? capturedCell(name, *date) : sectionCell(name);
    kestrum::CullableDetails details = cell.snapshot.details ? *cell.snapshot.details : kestrum::CullableDetails{};
    details.ref = cell.snapshot.cullable.ref;
    details.metadata = kestrum::CullableMetadata{};
    details.metadata->ref = details.ref;
    details.metadata->payload.vantrel.stackId = stackID;
    cell.snapshot = kestrum::SessionCullable(cell.snapshot.cullable, std::move(details));
    return cell;
}

MediaGridItemPresentation camera(const QString& name, std::optional<QString> make, std::optional<QString> model)
{
    return sectionCell(name, [&](kestrum::EXIFData& exif) {
        exif.make = make;
        exif.model = model;
    });
}

MediaGridItemPresentation iso(const QString& name, qint64 value)
{
    return sectionCell(name, [&](kestrum::EXIFData& exif) { exif.iso = value; });
}

MediaGridItemPresentation located(const QString& name, std::optional<double> latitude, std::optional<double> longitude)
{
    return sectionCell(name, [&](kestrum::EXIFData& exif) {
        exif.gpsLatitude = latitude;
        exif.gpsLongitude = longitude;
    });
}

} // namespace

TEST(MetadataSectionBuilder, StacksGroupByTrimmedIdOrderedByFirstCaptureWithUngroupedLast)
{
    const std::vector<MediaGridItemPresentation> cells{
        stackedCell("loose", std::nullopt),
        stackedCell("late-1", QStringLiteral(" late\n"), QStringLiteral("2024-06-02T10:00:00+00:00")),
        stackedCell("blank", QStringLiteral(" \n ")),
        stackedCell("undated-1", QStringLiteral("undated")),
        stackedCell("early-1", QStringLiteral("early"), QStringLiteral("2024-06-01T10:00:00+00:00")),
        stackedCell("late-2", QStringLiteral("late"), QStringLiteral("2024-05-01T10:00:00+00:00")),
        stackedCell("tie", QStringLiteral("tie"), QStringLiteral("2024-06-01T10:00:00+00:00")),
        sectionCell("not-loaded"),
    };
    EXPECT_EQ(describe(MetadataSectionBuilder::stackSections(cells, false)),
              (QStringList{"stack-early: Stack: early-1 [early-1]", "stack-tie: Stack: tie [tie]",
                           "stack-late: Stack: late-1 [late-1,late-2]", "stack-undated: Stack: undated-1 [undated-1]",
                           "ungrouped: Ungrouped [loose,blank,not-loaded]"}));
    EXPECT_EQ(describe(MetadataSectionBuilder::stackSections(cells, true)),
              (QStringList{"stack-late: Stack: late-1 [late-1,late-2]", "stack-early: Stack: early-1 [early-1]",
                           "stack-tie: Stack: tie [tie]", "stack-undated: Stack: undated-1 [undated-1]",
                           "ungrouped: Ungrouped [loose,blank,not-loaded]"}));
}

TEST(MetadataSectionBuilder, CameraNamesJoinMakeAndModelUnlessTheModelNamesTheMake)
{
    struct Case {
        std::optional<QString> make, model, name;
    };
    const Case cases[] = {
        {"Canon", "Canon EOS R5", "Canon EOS R5"},  {"NIKON CORPORATION", "NIKON Z 6", "NIKON CORPORATION NIKON Z 6"},
        {"canon", "Canon EOS R6", "Canon EOS R6"},  {" FUJIFILM\n", std::nullopt, "FUJIFILM"},
        {std::nullopt, " X-T5 ", "X-T5"},           {"  ", "\n", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        kestrum::EXIFData exif;
        exif.make = c.make;
        exif.model = c.model;
        EXPECT_EQ(MetadataSectionBuilder::cameraName(exif), c.name) << c.make.value_or("-").toStdString();
    }
}

TEST(MetadataSectionBuilder, CameraAndLensSectionsSortByNameWithUnknownLastAndCaseVariantsApart)
{
    const std::vector<MediaGridItemPresentation> cells{camera("z", "NIKON", "Z 6"), camera("c1", "Canon", "EOS R5"),
                                                       sectionCell("pending"), camera("c2", "canon", "EOS R5"),
                                                       camera("c3", "Canon", "EOS R5")};
    EXPECT_EQ(describe(MetadataSectionBuilder::cameraSections(cells, false)),
              (QStringList{"camera-Canon EOS R5: Canon EOS R5 [c1,c3]", "camera-canon EOS R5: canon EOS R5 [c2]",
                           "camera-NIKON Z 6: NIKON Z 6 [z]", "camera-unknown: Unknown Camera [pending]"}));
    EXPECT_EQ(describe(MetadataSectionBuilder::cameraSections(cells, true)),
              (QStringList{"camera-NIKON Z 6: NIKON Z 6 [z]", "camera-Canon EOS R5: Canon EOS R5 [c1,c3]",
                           "camera-canon EOS R5: canon EOS R5 [c2]", "camera-unknown: Unknown Camera [pending]"}));

    const std::vector<MediaGridItemPresentation> lenses{
        sectionCell("a", [](kestrum::EXIFData& exif) { exif.lensModel = " RF 50mm\n"; }),
        sectionCell("b", [](kestrum::EXIFData& exif) { exif.lensModel = "  "; }),
        sectionCell("c", [](kestrum::EXIFData& exif) { exif.lensModel = "RF 50mm"; })};
    EXPECT_EQ(describe(MetadataSectionBuilder::lensSections(lenses, false)),
              (QStringList{"lens-RF 50mm: RF 50mm [a,c]", "lens-unknown: Unknown Lens [b]"}));
}

TEST(MetadataSectionBuilder, IsoSectionsSortNumericallyWithUnknownLastInBothDirections)
{
    const std::vector<MediaGridItemPresentation> cells{iso("high", 1600), sectionCell("none"), iso("low", 100),
                                                       iso("mid", 400), iso("low2", 100)};
    EXPECT_EQ(describe(MetadataSectionBuilder::isoSections(cells, false)),
              (QStringList{"iso-100: ISO 100 [low,low2]", "iso-400: ISO 400 [mid]", "iso-1600: ISO 1600 [high]",
                           "iso-unknown: Unknown ISO [none]"}));
    EXPECT_EQ(describe(MetadataSectionBuilder::isoSections(cells, true)),
              (QStringList{"iso-1600: ISO 1600 [high]", "iso-400: ISO 400 [mid]", "iso-100: ISO 100 [low,low2]",
                           "iso-unknown: Unknown ISO [none]"}));
}

TEST(MetadataSectionBuilder, LocationKeysRoundHalvesAwayFromZeroAndKeepTheSignOfZero)
{
    EXPECT_EQ(MetadataSectionBuilder::locationKey(47.3769, 8.5417), QStringLiteral("47.38, 8.54"));
    EXPECT_EQ(MetadataSectionBuilder::locationKey(0.125, -0.125), QStringLiteral("0.13, -0.13"));
    EXPECT_EQ(MetadataSectionBuilder::locationKey(-0.004, 0.004), QStringLiteral("-0.00, 0.00"));

    const std::vector<MediaGridItemPresentation> cells{located("north", 0.004, 1.0), located("south", -0.004, 1.0),
                                                       located("half", 0.001, 1.0), located("lat-only", 1.0, {})};
    EXPECT_EQ(describe(MetadataSectionBuilder::locationSections(cells, false)),
              (QStringList{"loc--0.00, 1.00: -0.00, 1.00 [south]", "loc-0.00, 1.00: 0.00, 1.00 [north,half]",
                           "loc-unknown: Unknown Location [lat-only]"}));
}

TEST(GridSectionBuilder, DispatchesByKeyAndGivesNoSectionsWithoutCells)
{
    for (const auto& keyCase : kestrum::enumCases<GridGroupingKey>())
        EXPECT_TRUE(GridSectionBuilder::sections({}, keyCase.value, false, std::nullopt).empty());
    const std::vector<MediaGridItemPresentation> cells{iso("a", 200), sectionCell("b")};
    EXPECT_EQ(describe(GridSectionBuilder::sections(cells, GridGroupingKey::none, true, std::nullopt)),
              (QStringList{"all:  [a,b]"}));
    EXPECT_EQ(describe(GridSectionBuilder::sections(cells, GridGroupingKey::iso, false, std::nullopt)),
              (QStringList{"iso-200: ISO 200 [a]", "iso-unknown: Unknown ISO [b]"}));

    // Details that arrive later move the item out of the unknown section.
    const std::vector<MediaGridItemPresentation> loaded{iso("a", 200), iso("b", 200)};
    EXPECT_EQ(describe(GridSectionBuilder::sections(loaded, GridGroupingKey::iso, false, std::nullopt)),
              (QStringList{"iso-200: ISO 200 [a,b]"}));
}
