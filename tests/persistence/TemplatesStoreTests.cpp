// The IPTC template store on a real database file: name order, the four
// writes with their reload and sync hook, and copy names.
#include "persistence/base/RecordAccess.h"
#include "persistence/stores/TemplatesStore.h"

#include "PresetStoreTestSupport.h"
#include "StoreFileDatabase.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;

namespace {

IPTCTemplateRecord iptcStoreTemplate(const QString& name)
{
    return {QUuid::createUuid(),
            name,
            QStringLiteral("<x:xmpmeta/>"),
            QByteArrayLiteral(R"(["headline"])"),
            QByteArrayLiteral(R"({"headline":"replace"})"),
            utc(2024, 3, 1),
            utc(2024, 3, 2)};
}

QStringList iptcStoreNames(const TemplatesStore& store)
{
    QStringList names;
    for (const auto& record : store.templates())
        names << record.name;
    return names;
}

struct IPTCStoreFixture {
    vantrel::test::StoreFileDatabase file;
    vantrel::test::PresetStoreHookCounter hook;
    TemplatesStore store{file.connection(), hook.hook()};
    std::shared_ptr<int> changes = vantrel::test::countPresetStoreSignal(store, &TemplatesStore::templatesChanged);

    void insertDirectly(const IPTCTemplateRecord& record)
    {
        file.opened.database->write([&](Database& database) { insertRecord(database, record); });
    }
};

} // namespace

TEST(TemplatesStoreFile, ListsByNameIgnoringCase)
{
    IPTCStoreFixture fixture;
    for (const char* name : {"beta", "Gamma", "Alpha"})
        fixture.insertDirectly(iptcStoreTemplate(QString::fromLatin1(name)));
    fixture.store.reload();
    EXPECT_EQ(iptcStoreNames(fixture.store), (QStringList{"Alpha", "beta", "Gamma"}));
}

TEST(TemplatesStoreFile, WritesReloadThenCallTheHook)
{
    IPTCStoreFixture fixture;
    // The hook sees the reloaded list.
    std::vector<std::size_t> sizesAtHook;
    TemplatesStore store(fixture.file.connection(), [&] { sizesAtHook.push_back(store.templates().size()); });
    const auto wedding = iptcStoreTemplate(QStringLiteral("Wedding"));
    store.insertTemplate(wedding);
    EXPECT_EQ(store.templates(), std::vector<IPTCTemplateRecord>{wedding});

    IPTCTemplateRecord edited = wedding;
    edited.name = QStringLiteral("Wedding 2025");
    edited.xmpPayload.reset();
    store.updateTemplate(edited);
    EXPECT_EQ(store.templateWithID(wedding.id), edited);
    EXPECT_EQ(store.templates(), std::vector<IPTCTemplateRecord>{edited});

    store.deleteTemplate(QUuid::createUuid());
    store.deleteTemplate(wedding.id);
    EXPECT_TRUE(store.templates().empty());
    EXPECT_FALSE(store.templateWithID(wedding.id));
    EXPECT_EQ(sizesAtHook, (std::vector<std::size_t>{1, 1, 1, 0}));
}

TEST(TemplatesStoreFile, AFailedWriteLeavesEverythingAsItWas)
{
    IPTCStoreFixture fixture;
    const auto stored = iptcStoreTemplate(QStringLiteral("Stored"));
    fixture.store.insertTemplate(stored);
    ASSERT_EQ(fixture.hook.count(), 1);
    ASSERT_EQ(*fixture.changes, 1);
    // Another writer renames it: a reload would show the change.
    fixture.file.execute(QStringLiteral("UPDATE iptc_templates SET name = 'Elsewhere'"));

    EXPECT_ANY_THROW(fixture.store.insertTemplate(stored)) << "an existing id is a constraint violation";
    IPTCTemplateRecord deleted = iptcStoreTemplate(QStringLiteral("Deleted meanwhile"));
    EXPECT_THROW(fixture.store.updateTemplate(deleted), RecordNotFoundError);
    EXPECT_EQ(fixture.store.templates(), std::vector<IPTCTemplateRecord>{stored});
    EXPECT_EQ(fixture.hook.count(), 1);
    EXPECT_EQ(*fixture.changes, 1);
    EXPECT_EQ(fixture.file.fetchAll(QStringLiteral("SELECT id FROM iptc_templates")).size(), 1u);
}

TEST(TemplatesStoreFile, DuplicatesUnderTheFirstFreeCopyName)
{
    const struct Case {
        const char* source;
        std::vector<const char*> existing;
        const char* expected;
    } cases[] = {
        {"Wedding", {}, "Wedding Copy"},
        {"Wedding", {"Wedding Copy", "Wedding Copy 2"}, "Wedding Copy 3"},
        {"Wedding", {"Wedding Copy 2"}, "Wedding Copy"},
        {"wedding", {"Wedding Copy"}, "wedding Copy"},
        {" Wedding ", {}, " Wedding  Copy"},
        {" \n", {}, "Untitled Template Copy"},
        {"", {"Untitled Template Copy"}, "Untitled Template Copy 2"},
        // Canonically equivalent text counts as taken.
        {"Cafe\u0301", {"Caf\u00e9 Copy"}, "Cafe\u0301 Copy 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        IPTCStoreFixture fixture;
        const auto source = iptcStoreTemplate(QString::fromUtf8(c.source));
        fixture.insertDirectly(source);
        for (const char* name : c.existing)
            fixture.insertDirectly(iptcStoreTemplate(QString::fromUtf8(name)));
        fixture.store.reload();

        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        const IPTCTemplateRecord copy = fixture.store.duplicateTemplate(source);
        EXPECT_EQ(copy.name, QString::fromUtf8(c.expected));
        EXPECT_NE(copy.id, source.id);
        EXPECT_EQ(copy.createdDate, copy.modifiedDate);
        EXPECT_GE(copy.createdDate, before);
        EXPECT_EQ(copy.xmpPayload, source.xmpPayload);
        EXPECT_EQ(copy.enabledFieldsData, source.enabledFieldsData);
        EXPECT_EQ(copy.mergeModesData, source.mergeModesData);
        EXPECT_EQ(fixture.store.templateWithID(copy.id), copy);
        EXPECT_EQ(fixture.hook.count(), 1);
    }
}
