#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/EXIFPatch.h"

#include "tests/Kestrum/metadata/EXIFPatchSamples.h"
#include "tests/support/FullEXIFSample.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace kestrum;

namespace {

const QDateTime kNewDate(QDate(2023, 12, 24), QTime(18, 0, 0), QTimeZone::utc());

// The shared sample with every field a patch corrects; of the fields it
// cannot correct, only those whose survival the tests below check.
EXIFData recordWithEverythingCorrectable()
{
    EXIFData record = vantrel::test::fullEXIFSample();
    record.subSecTimeOriginal = "50";
    record.dateTimeModified = std::nullopt;
    record.offsetTimeDigitized = std::nullopt;
    record.exposureBiasValue = std::nullopt;
    record.exposureProgram = std::nullopt;
    record.meteringMode = std::nullopt;
    record.flash = std::nullopt;
    record.whiteBalance = std::nullopt;
    record.colorSpace = std::nullopt;
    record.imageWidth = std::nullopt;
    record.imageHeight = std::nullopt;
    record.software = std::nullopt;
    record.serialNumber = std::nullopt;
    record.rating = std::nullopt;
    return record;
}

} // namespace

TEST(EXIFPatch, DefaultPatchIsEmpty)
{
    const EXIFPatch patch;
    EXPECT_TRUE(patch.isEmpty());
    EXPECT_TRUE(patch.camera.isEmpty());
    EXPECT_TRUE(patch.dateTimeOriginal.isUnchanged());
    EXPECT_TRUE(patch.camera.exposureTime.isUnchanged());
    EXPECT_EQ(patch, EXIFPatch{});
}

TEST(EXIFPatch, AnySetOrDeleteMakesThePatchNonEmpty)
{
    struct Case {
        const char* name;
        std::function<void(EXIFPatch&)> change;
        bool cameraEmpty;
    };
    const Case cases[] = {
        {"date set", [](EXIFPatch& p) { p.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(kNewDate); }, true},
        {"date delete", [](EXIFPatch& p) { p.dateTimeOriginal = EXIFPatchValue<QDateTime>::remove(); }, true},
        {"gps delete", [](EXIFPatch& p) { p.gps = EXIFPatchValue<EXIFGPS>::remove(); }, true},
        {"orientation set",
         [](EXIFPatch& p) { p.orientation = EXIFPatchValue<EXIFOrientation>::set(EXIFOrientation::normal); }, true},
        {"user comment delete", [](EXIFPatch& p) { p.userComment = EXIFPatchValue<QString>::remove(); }, true},
        {"make set", [](EXIFPatch& p) { p.camera.make = EXIFPatchValue<QString>::set(""); }, false},
        {"lens model delete", [](EXIFPatch& p) { p.camera.lensModel = EXIFPatchValue<QString>::remove(); }, false},
        // Setting the value a file already holds still counts as a change.
        {"iso set to 100", [](EXIFPatch& p) { p.camera.iso = EXIFPatchValue<qint64>::set(100); }, false},
        {"exposure time delete", [](EXIFPatch& p) { p.camera.exposureTime = EXIFPatchValue<double>::remove(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXIFPatch patch;
        c.change(patch);
        EXPECT_FALSE(patch.isEmpty());
        EXPECT_EQ(patch.camera.isEmpty(), c.cameraEmpty);
        EXPECT_NE(patch, EXIFPatch{});
    }
    EXPECT_FALSE(EXIFPatchValue<QString>::remove().isUnchanged());
    EXPECT_FALSE(EXIFPatchValue<QString>::set("x").isUnchanged());
}

TEST(EXIFPatch, Equality)
{
    const auto gpsPatch = [](std::optional<double> altitude) {
        EXIFPatch p;
        p.gps = EXIFPatchValue<EXIFGPS>::set(EXIFGPS{48.8584, 2.2945, altitude});
        return p;
    };
    EXPECT_EQ(gpsPatch(std::nullopt), gpsPatch(std::nullopt));
    EXPECT_EQ(gpsPatch(0.0), gpsPatch(0.0));
    EXPECT_NE(gpsPatch(0.0), gpsPatch(std::nullopt));

    const auto commentPatch = [](const QString& text) {
        EXIFPatch p;
        p.userComment = EXIFPatchValue<QString>::set(text);
        p.camera.make = EXIFPatchValue<QString>::set(text);
        return p;
    };
    EXPECT_EQ(commentPatch(QStringLiteral("Caf\u00E9")), commentPatch(QStringLiteral("Cafe\u0301")));
    EXPECT_NE(commentPatch(QStringLiteral("Cafe")), commentPatch(QStringLiteral("Caf\u00E9")));

    EXIFPatch deleted;
    deleted.userComment = EXIFPatchValue<QString>::remove();
    EXPECT_NE(deleted, commentPatch(""));
    EXPECT_NE(deleted, EXIFPatch{});

    EXIFPatch nan;
    nan.camera.fNumber = EXIFPatchValue<double>::set(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(nan, nan);

    EXIFPatch early;
    early.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(kNewDate);
    EXIFPatch sameInstant;
    sameInstant.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(kNewDate.toOffsetFromUtc(-3600));
    EXPECT_EQ(early, sameInstant);
}

TEST(EXIFPatch, ApplyingAnEmptyPatchChangesNothing)
{
    const EXIFData record = recordWithEverythingCorrectable();
    EXPECT_EQ(record.applying(EXIFPatch{}), record);
}

TEST(EXIFPatch, ApplyingSetsAndDeletesExactlyTheCorrectedFields)
{
    const EXIFData record = recordWithEverythingCorrectable();

    EXIFPatch set;
    set.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(kNewDate);
    set.gps = EXIFPatchValue<EXIFGPS>::set(EXIFGPS{-33.8568, 151.2153, std::nullopt});
    set.camera.make = EXIFPatchValue<QString>::set("Nikon");
    set.camera.model = EXIFPatchValue<QString>::set("Z 8");
    set.camera.lensMake = EXIFPatchValue<QString>::set("Sigma");
    set.camera.lensModel = EXIFPatchValue<QString>::set("50mm F1.4 DG DN | Art");
    set.camera.iso = EXIFPatchValue<qint64>::set(800);
    set.camera.focalLength = EXIFPatchValue<double>::set(50.0);
    set.camera.fNumber = EXIFPatchValue<double>::set(1.4);
    set.camera.exposureTime = EXIFPatchValue<double>::set(0.02);
    set.orientation = EXIFPatchValue<EXIFOrientation>::set(EXIFOrientation::mirrored);
    set.userComment = EXIFPatchValue<QString>::set("New comment");

    EXIFData expected = record;
    expected.dateTimeOriginal = kNewDate;
    expected.gpsLatitude = -33.8568;
    expected.gpsLongitude = 151.2153;
    expected.gpsAltitude = std::nullopt; // a position without altitude clears it
    expected.make = "Nikon";
    expected.model = "Z 8";
    expected.lensMake = "Sigma";
    expected.lensModel = "50mm F1.4 DG DN | Art";
    expected.iso = 800;
    expected.focalLength = 50.0;
    expected.fNumber = 1.4;
    expected.exposureTime = 0.02;
    expected.orientation = EXIFOrientation::mirrored;
    expected.userComment = "New comment";
    // Offset, sub-seconds, the other dates, aperture and 35 mm focal length
    // stay as they were.
    EXPECT_EQ(record.applying(set), expected);

    const EXIFData cleared = record.applying(vantrel::test::everyFieldDeleted());
    EXPECT_EQ(cleared, (EXIFData{
                           .dateTimeDigitized = record.dateTimeDigitized,
                           .subSecTimeOriginal = "50",
                           .offsetTimeOriginal = "+02:00",
                           .aperture = 2.97,
                           .focalLengthIn35mm = 35,
                       }));
}

TEST(EXIFPatch, ApplyingAPositionWithAltitudeSetsAllThree)
{
    EXIFPatch patch;
    patch.gps = EXIFPatchValue<EXIFGPS>::set(EXIFGPS{0.0, 0.0, -4.0});
    const EXIFData result = EXIFData{}.applying(patch);
    EXPECT_EQ(result, (EXIFData{.gpsLatitude = 0.0, .gpsLongitude = 0.0, .gpsAltitude = -4.0}));
}
