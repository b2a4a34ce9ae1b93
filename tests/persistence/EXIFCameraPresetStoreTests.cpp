#include "persistence/stores/EXIFCameraPresetStore.h"

#include "PresetStoreTestSupport.h"
#include "PresetTablesFixture.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;

namespace {

EXIFCameraPresetRecord exifStorePreset(const QString& name, QByteArray values = QByteArrayLiteral("{}"))
{
    return {QUuid::createUuid(), name, std::move(values), utc(2025, 1, 1), utc(2025, 1, 1)};
}

} // namespace

TEST(EXIFCameraPresetStore, ListsByNameInByteOrderAndAnnouncesOnlyChanges)
{
    const auto opened = vantrel::test::openPresetDatabase();
    vantrel::test::PresetStoreHookCounter hook;
    EXIFCameraPresetStore store(opened.database, hook.hook());
    store.reload();
    for (const char* name : {"Zeiss", "canon", "Leica"})
        store.insertPreset(exifStorePreset(QString::fromLatin1(name)));
    QStringList names;
    for (const auto& preset : store.presets())
        names << preset.name;
    EXPECT_EQ(names, (QStringList{"Leica", "Zeiss", "canon"}));
    EXPECT_EQ(hook.count(), 3);

    const auto changes = vantrel::test::countPresetStoreSignal(store, &EXIFCameraPresetStore::presetsChanged);
    store.reload();
    EXPECT_EQ(*changes, 0);
    EXIFCameraPresetRecord later = store.presets().front();
    later.modifiedDate = later.modifiedDate.addSecs(60);
    store.updatePreset(later);
    EXPECT_EQ(*changes, 1);
    EXPECT_EQ(store.presetWithID(later.id), later);
    EXPECT_EQ(store.presetWithID(QUuid::createUuid()), std::nullopt);
}

TEST(EXIFCameraPresetStore, ValuesFallBackToTheEmptyValues)
{
    const EXIFCameraPresetRecord incomplete = exifStorePreset(QStringLiteral("Empty"));
    EXPECT_EQ(EXIFCameraPresetStore::decodeValues(incomplete.valuesData), std::nullopt);
    EXPECT_TRUE(EXIFCameraPresetStore::values(incomplete).isEmpty());
    EXPECT_EQ(EXIFCameraPresetStore::values(incomplete), EXIFCameraPresetValues{});

    EXIFCameraPresetValues values;
    values.includedFields = {EXIFCameraPresetField::lensModel, EXIFCameraPresetField::aperture};
    values.lensModel = QStringLiteral("Summilux 50");
    values.aperture = 1.4;
    const QByteArray encoded = EXIFCameraPresetStore::encodeValues(values);
    EXPECT_EQ(EXIFCameraPresetStore::values(exifStorePreset(QStringLiteral("Lux"), encoded)), values);

    values.aperture = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(EXIFCameraPresetStore::encodeValues(values), kestrum::Error);
}
