#include "persistence/stores/FilterPresetStore.h"

#include "Kestrum/query/FilterConfig.h"

#include "PersistenceLogCapture.h"
#include "PresetStoreTestSupport.h"
#include "PresetTablesFixture.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantrel::persistence;
using kestrum::FilterPredicate;
using vantrel::test::utc;

namespace {

FilterPresetRecord filterStorePreset(const QString& name, QByteArray data)
{
    return {QUuid::createUuid(), name, std::move(data), utc(2025, 1, 1), utc(2025, 1, 1)};
}

kestrum::FilterConfig filterStoreConfig(FilterPredicate predicate)
{
    kestrum::FilterConfig config;
    config.groups.push_back({QUuid::createUuid(), std::nullopt, {std::move(predicate)}, false});
    return config;
}

} // namespace

TEST(FilterPresetStore, ReloadsSilentlyWhenNothingChangedAndKeepsTheListOnFailure)
{
    const auto opened = vantrel::test::openPresetDatabase();
    vantrel::test::PresetStoreHookCounter hook;
    FilterPresetStore store(opened.database, hook.hook());
    const auto changes = vantrel::test::countPresetStoreSignal(store, &FilterPresetStore::presetsChanged);
    store.reload();
    EXPECT_EQ(*changes, 0);

    const FilterPresetRecord broken = filterStorePreset(QStringLiteral("Broken"), QByteArrayLiteral("not json"));
    store.insertPreset(broken);
    EXPECT_EQ(*changes, 1);
    EXPECT_EQ(hook.count(), 1);
    store.reload();
    EXPECT_EQ(*changes, 1);

    EXPECT_EQ(store.presetWithID(broken.id), broken);
    EXPECT_EQ(store.presetWithID(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(FilterPresetStore::decodeValidFilterConfig(broken.filterRulesData), std::nullopt);

    FilterPresetRecord renamed = broken;
    renamed.name = QStringLiteral("Renamed");
    store.updatePreset(renamed);
    EXPECT_EQ(store.presetWithID(broken.id)->name, QStringLiteral("Renamed"));
    EXPECT_EQ(*changes, 2);

    vantrel::test::hidePresetTable(*opened.database, QStringLiteral("filter_presets"));
    {
        vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.FilterPresetStore");
        store.reload();
        ASSERT_EQ(log.texts().size(), 1);
        EXPECT_TRUE(log.texts().front().startsWith(QStringLiteral("Failed to load filter presets: ")));
    }
    EXPECT_EQ(store.presets().size(), 1u);
    EXPECT_EQ(*changes, 2);
    // A failed write leaves everything as it was.
    EXPECT_THROW(store.deletePreset(broken.id), DatabaseError);
    EXPECT_EQ(hook.count(), 2);
    vantrel::test::restorePresetTable(*opened.database, QStringLiteral("filter_presets"));
    store.deletePreset(broken.id);
    EXPECT_TRUE(store.presets().empty());
    EXPECT_EQ(hook.count(), 3);
}

TEST(FilterPresetStore, DecodesOnlyValidFilters)
{
    const kestrum::FilterConfig valid = filterStoreConfig(FilterPredicate::cameraMake(QStringLiteral("Canon")));
    const QByteArray encoded = FilterPresetStore::encodeFilterConfig(valid);
    const auto decoded = FilterPresetStore::decodeValidFilterConfig(encoded);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->groups.size(), 1u);
    EXPECT_EQ(decoded->groups.front().predicates, valid.groups.front().predicates);

    const QByteArray incomplete =
        FilterPresetStore::encodeFilterConfig(filterStoreConfig(FilterPredicate::cameraMake(QStringLiteral(" "))));
    EXPECT_NE(incomplete, QByteArrayLiteral("{}"));
    EXPECT_EQ(FilterPresetStore::decodeValidFilterConfig(incomplete), std::nullopt);

    EXPECT_EQ(FilterPresetStore::decodeValidFilterConfig(QByteArrayLiteral("not json")), std::nullopt);
    EXPECT_EQ(FilterPresetStore::decodeValidFilterConfig(QByteArrayLiteral("{}")), std::nullopt);
    const auto noGroups = FilterPresetStore::decodeValidFilterConfig(QByteArrayLiteral(R"({"groups":[]})"));
    ASSERT_TRUE(noGroups);
    EXPECT_TRUE(noGroups->groups.empty());

    // A number JSON can't hold gives the empty object instead of a failure.
    EXPECT_EQ(FilterPresetStore::encodeFilterConfig(filterStoreConfig(
                  FilterPredicate::megapixels(kestrum::Comparison::gt, std::numeric_limits<double>::infinity()))),
              QByteArrayLiteral("{}"));
}
