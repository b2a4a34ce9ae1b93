#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/EXIFColorSpace.h"
#include "Kestrum/metadata/EXIFExposureProgram.h"
#include "Kestrum/metadata/EXIFFlash.h"
#include "Kestrum/metadata/EXIFMeteringMode.h"
#include "Kestrum/metadata/EXIFOrientation.h"
#include "Kestrum/metadata/EXIFWhiteBalance.h"

#include <QLocale>
#include <QSet>

#include <gtest/gtest.h>

#include <set>

using namespace kestrum;

namespace {

// Every number from -2 to 70000 that builds a case, as a set.
template <typename E> std::set<qint64> acceptedRawValues()
{
    std::set<qint64> accepted;
    for (qint64 raw = -2; raw <= 70000; ++raw) {
        if (const auto e = exifEnumFromRawValue<E>(raw)) {
            EXPECT_EQ(rawValue(*e), raw);
            accepted.insert(raw);
        }
    }
    return accepted;
}

} // namespace

TEST(EXIFEnumerations, OnlyTheListedRawValuesBuildCases)
{
    EXPECT_EQ(acceptedRawValues<EXIFExposureProgram>(), (std::set<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(acceptedRawValues<EXIFMeteringMode>(), (std::set<qint64>{0, 1, 2, 3, 4, 5, 6, 255}));
    EXPECT_EQ(acceptedRawValues<EXIFWhiteBalance>(), (std::set<qint64>{0, 1}));
    EXPECT_EQ(acceptedRawValues<EXIFColorSpace>(), (std::set<qint64>{1, 2, 65535}));
    EXPECT_EQ(acceptedRawValues<EXIFOrientation>(), (std::set<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(acceptedRawValues<EXIFFlash>(),
              (std::set<qint64>{0x00, 0x01, 0x05, 0x07, 0x08, 0x09, 0x0D, 0x0F, 0x10, 0x18, 0x19, 0x1D,
                                0x1F, 0x20, 0x41, 0x45, 0x47, 0x49, 0x4D, 0x4F, 0x59, 0x5D, 0x5F}));
}

TEST(EXIFEnumerations, NamedValuesAndDisplayTexts)
{
    EXPECT_EQ(exifEnumFromRawValue<EXIFMeteringMode>(255), EXIFMeteringMode::other);
    EXPECT_EQ(displayName(EXIFMeteringMode::other), "Other");
    EXPECT_EQ(displayName(EXIFMeteringMode::centerWeightedAverage), "Center-Weighted");
    EXPECT_EQ(exifEnumFromRawValue<EXIFExposureProgram>(9), EXIFExposureProgram::bulb);
    EXPECT_EQ(displayName(EXIFExposureProgram::bulb), "Bulb");
    EXPECT_EQ(displayName(EXIFExposureProgram::normalProgram), "Program");
    EXPECT_EQ(displayName(EXIFExposureProgram::notDefined), "Not Defined");
    EXPECT_EQ(displayName(EXIFWhiteBalance::automatic), "Auto");
    EXPECT_EQ(exifEnumFromRawValue<EXIFColorSpace>(65535), EXIFColorSpace::uncalibrated);
    EXPECT_EQ(displayName(EXIFColorSpace::adobeRGB), "Adobe RGB");
    EXPECT_EQ(exifEnumFromRawValue<EXIFFlash>(0x18), EXIFFlash::autoDidNotFire);
    EXPECT_EQ(displayName(EXIFFlash::autoDidNotFire), "Auto, Did Not Fire");
    EXPECT_EQ(displayName(EXIFFlash::autoFiredRedEyeReturnNotDetected), "Auto, Fired, Red-Eye, Return Not Detected");
    EXPECT_EQ(displayName(EXIFOrientation::mirroredRotate90CCW), QString::fromUtf8("Mirrored, Rotate 90° CCW"));
    EXPECT_EQ(displayName(EXIFOrientation::rotate180), QStringLiteral("Rotate 180\u00B0"));

    // Fixed English texts, whatever the system language.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(displayName(EXIFMeteringMode::spot), "Spot");
    EXPECT_EQ(displayName(EXIFOrientation::rotate90CW), QString::fromUtf8("Rotate 90° CW"));
    QLocale::setDefault(saved);
}

TEST(EXIFEnumerations, EveryCaseHasADistinctDisplayText)
{
    QSet<QString> flashTexts;
    for (const auto& c : exifEnumTable<EXIFFlash>()) {
        EXPECT_FALSE(displayName(c.value).isEmpty());
        flashTexts.insert(displayName(c.value));
    }
    EXPECT_EQ(flashTexts.size(), 23);
    QSet<QString> orientationTexts;
    for (const auto o : allEXIFOrientations)
        orientationTexts.insert(displayName(o));
    EXPECT_EQ(orientationTexts.size(), 9);
}

TEST(EXIFEnumerations, FlashDidFire)
{
    const std::set<EXIFFlash> notFired{EXIFFlash::noFlash, EXIFFlash::onDidNotFire, EXIFFlash::off,
                                       EXIFFlash::autoDidNotFire, EXIFFlash::noFlashFunction};
    for (const auto& c : exifEnumTable<EXIFFlash>()) {
        SCOPED_TRACE(displayName(c.value).toStdString());
        EXPECT_EQ(didFire(c.value), !notFired.contains(c.value));
    }
}

TEST(EXIFEnumerations, CodeAsIntegerRawValues)
{
    EXPECT_EQ(Json(EXIFFlash::off), 16);
    EXPECT_EQ(Json(EXIFColorSpace::uncalibrated), 65535);
    EXPECT_EQ(Json(EXIFOrientation::rotate90CW), 1); // position, not the EXIF code 6
    EXPECT_EQ(OrderedJson(EXIFMeteringMode::other), 255);
    EXPECT_EQ(Json(6).get<EXIFOrientation>(), EXIFOrientation::mirroredRotate90CW);
    EXPECT_EQ(Json(16.0).get<EXIFFlash>(), EXIFFlash::off);

    struct Case {
        const char* name;
        Json encoded;
    };
    const Case invalidFlash[] = {
        {"unlisted code", 2},
        {"bits that make sense", 0x11},
        {"fractional", 16.5},
        {"string", "16"},
        {"Boolean", true},
        {"negative", -1},
        {"huge", 18446744073709551615ULL},
    };
    for (const auto& c : invalidFlash) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.encoded.get<EXIFFlash>(), DecodingError);
    }
    EXPECT_THROW(Json(9).get<EXIFOrientation>(), DecodingError);
    EXPECT_THROW(Json(0).get<EXIFColorSpace>(), DecodingError);
}

TEST(EXIFEnumerations, HashByValue)
{
    const QSet<EXIFMeteringMode> modes{EXIFMeteringMode::spot, EXIFMeteringMode::spot, EXIFMeteringMode::pattern};
    EXPECT_EQ(modes.size(), 2);
}
