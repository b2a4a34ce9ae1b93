#include "Kestrum/core/Preferences.h"

#include "tests/persistence/PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using kestrum::Preferences;

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

TEST(Preferences, AbsentKeysAndOtherKindsGiveTheDefault)
{
    vantrel::test::TempFolder folder;
    Preferences prefs(folder.filePath("prefs.json"));
    EXPECT_EQ(prefs.integerValue("perf.thumbnailConcurrency", 4), 4);
    EXPECT_TRUE(prefs.boolValue("restoreTabsOnLaunch", true));

    prefs.setValue("perf.thumbnailConcurrency", QStringLiteral("8"));
    prefs.setValue("restoreTabsOnLaunch", 0);
    prefs.setValue("fullView.zoomLevel", 2);
    EXPECT_EQ(prefs.integerValue("perf.thumbnailConcurrency", 4), 4);
    EXPECT_EQ(prefs.stringValue("perf.thumbnailConcurrency"), "8");
    EXPECT_TRUE(prefs.boolValue("restoreTabsOnLaunch", true));
    EXPECT_EQ(prefs.integerValue("restoreTabsOnLaunch", 7), 0);
    EXPECT_EQ(prefs.realValue("fullView.zoomLevel", 1.0), 2.0); // integers widen to reals
    EXPECT_EQ(prefs.dataValue("fullView.zoomLevel", "x"), "x");
}

TEST(Preferences, SwitchesReadNumbersAndTextsAsTheirMeaning)
{
    vantrel::test::TempFolder folder;
    Preferences prefs(folder.filePath("prefs.json"));
    EXPECT_TRUE(prefs.coercedBoolValue("absent", true));
    EXPECT_FALSE(prefs.coercedBoolValue("absent", false));
    struct Case {
        QVariant stored;
        bool expected;
    };
    const Case cases[] = {
        {true, true},
        {false, false},
        {2, true},
        {0, false},
        {0.5, true},
        {QStringLiteral(" YES "), true},
        {QStringLiteral("true"), true},
        {QStringLiteral("12"), true},
        {QStringLiteral("0"), false},
        {QStringLiteral("on"), false},
        {QVariantList{true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        prefs.setValue("switch", c.stored);
        // A stored value that means nothing is off, not the default.
        EXPECT_EQ(prefs.coercedBoolValue("switch", true), c.expected);
    }
}

TEST(Preferences, ValuesKeepTheirKindAcrossSaves)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath("nested/prefs.json");
    const QVariantMap dictionary{{"enabled", true}, {"tags", QVariantList{QStringLiteral("a"), 3}}};
    {
        Preferences prefs(path);
        EXPECT_TRUE(prefs.setValue("a.bool", true));
        EXPECT_TRUE(prefs.setValue("a.int", qint64(9007199254740993LL)));
        EXPECT_TRUE(prefs.setValue("a.real", 1.5));
        EXPECT_TRUE(prefs.setValue("a.string", QStringLiteral("1")));
        EXPECT_TRUE(prefs.setValue("a.data", QByteArray("\x00\x01", 2)));
        EXPECT_TRUE(prefs.setValue("a.dict", dictionary));
        EXPECT_FALSE(prefs.setValue("a.unsupported", QVariant(QUrl("file:///x"))));
        EXPECT_TRUE(prefs.lastSaveError().isEmpty());
    }
    Preferences reopened(path);
    EXPECT_EQ(reopened.boolValue("a.bool", false), true);
    EXPECT_EQ(reopened.integerValue("a.int", 0), 9007199254740993LL);
    EXPECT_EQ(reopened.realValue("a.real", 0), 1.5);
    EXPECT_EQ(reopened.stringValue("a.string"), "1");
    EXPECT_EQ(reopened.integerValue("a.string", -1), -1);
    EXPECT_EQ(reopened.dataValue("a.data"), QByteArray("\x00\x01", 2));
    EXPECT_EQ(reopened.stringValue("a.data", "d"), "d");
    const QVariantMap readBack = reopened.dictionaryValue("a.dict");
    EXPECT_EQ(readBack.value("enabled").typeId(), QMetaType::Bool);
    EXPECT_EQ(readBack.value("tags").toList().at(1).typeId(), QMetaType::LongLong);
    EXPECT_FALSE(reopened.contains("a.unsupported"));
}

TEST(Preferences, NotifiesOnlyRealChanges)
{
    vantrel::test::TempFolder folder;
    Preferences prefs(folder.filePath("prefs.json"));
    QStringList changes;
    QObject::connect(&prefs, &Preferences::valueChanged, [&](const QString& key) { changes.append(key); });
    prefs.setValue("k", 1);
    prefs.setValue("k", qint64(1));
    prefs.setValue("k", 1.0); // another kind is a change
    prefs.remove("k");
    prefs.remove("k");
    EXPECT_EQ(changes, (QStringList{"k", "k", "k"}));
}

TEST(Preferences, DamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.write("prefs.json", "{ not json");
    Preferences prefs(path);
    EXPECT_FALSE(prefs.contains("anything"));
    EXPECT_TRUE(QFile::exists(path + ".corrupt"));
    prefs.setValue("k", true);
    EXPECT_TRUE(Preferences(path).boolValue("k", false));
}

TEST(Preferences, FilesOfAnotherShapeAreDamagedAndNoCopyReplacesAnEarlierOne)
{
    const QByteArray damaged[] = {
        "{ not json",
        "",
        "[1, 2, 3]",
        R"({"version": 1, "values": [1, 2, 3]})",
        R"({"version": "one", "values": "x"})",
        R"({"version": 1, "values": "x"})",
        R"({"version": 1})",
        R"({"values": {"k": {"bool": true}}})",
        R"({"version": 2, "values": {"k": {"bool": true}}})",
        R"({"version": null, "values": {}})",
        "{}",
    };
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath("prefs.json");
    QStringList asides;
    for (const QByteArray& contents : damaged) {
        SCOPED_TRACE(contents.toStdString());
        folder.write("prefs.json", contents);
        vantrel::test::PersistenceLogCapture log("com.brenvik.kestrumv2.Preferences");
        Preferences prefs(path);
        EXPECT_FALSE(prefs.contains("k"));
        EXPECT_FALSE(QFile::exists(path));
        // The first copy keeps its name; later ones are numbered.
        asides.append(path + ".corrupt" + (asides.isEmpty() ? QString() : "." + QString::number(asides.size() + 1)));
        EXPECT_EQ(contentsOf(asides.last()), contents);
        ASSERT_EQ(log.texts().size(), 1);
        EXPECT_EQ(log.texts()[0], "preferences file is damaged; starting empty and keeping it as " +
                                      QFileInfo(asides.last()).fileName());
        EXPECT_EQ(log.lines()[0].type, QtWarningMsg);
    }
    EXPECT_EQ(contentsOf(path + ".corrupt"), damaged[0]);
}

TEST(Preferences, ValuesOfUnknownKindsAreSkippedAndTheFileIsCopiedAsideOnce)
{
    vantrel::test::TempFolder folder;
    const QByteArray contents = R"({"version": 1, "values": {"a": {"bool": true}, "b": {"date": 5},)"
                                R"( "c": {"integer": "x"}, "d": [1]}})";
    const QString path = folder.write("prefs.json", contents);
    {
        vantrel::test::PersistenceLogCapture log("com.brenvik.kestrumv2.Preferences");
        Preferences prefs(path);
        EXPECT_TRUE(prefs.boolValue("a", false));
        EXPECT_FALSE(prefs.contains("b"));
        EXPECT_FALSE(prefs.contains("c"));
        EXPECT_FALSE(prefs.contains("d"));
        EXPECT_EQ(contentsOf(path + ".corrupt"), contents);
        EXPECT_EQ(log.texts(),
                  QStringList{"skipping unreadable preferences b, c, d; the file is kept as prefs.json.corrupt"});
    }
    // The store was written without them: a second start copies nothing.
    vantrel::test::PersistenceLogCapture log("com.brenvik.kestrumv2.Preferences");
    EXPECT_TRUE(Preferences(path).boolValue("a", false));
    EXPECT_TRUE(log.texts().isEmpty());
    EXPECT_FALSE(QFile::exists(path + ".corrupt.2"));
}

TEST(Preferences, ValuesAreKeptAsideInFilesOfTheirOwn)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath("prefs.json");
    Preferences prefs(path);
    prefs.setValue("tabs.session", QByteArray("\x00raw\xff", 5));
    prefs.setValue("a/b", QStringLiteral("text"));
    EXPECT_EQ(prefs.keepAside("absent"), QString());
    EXPECT_EQ(prefs.keepAside("tabs.session"), path + ".tabs.session.corrupt");
    EXPECT_EQ(prefs.keepAside("tabs.session"), path + ".tabs.session.corrupt.2");
    EXPECT_EQ(contentsOf(path + ".tabs.session.corrupt"), QByteArray("\x00raw\xff", 5));
    EXPECT_EQ(contentsOf(path + ".tabs.session.corrupt.2"), QByteArray("\x00raw\xff", 5));
    EXPECT_TRUE(prefs.contains("tabs.session"));
    // Other kinds as their stored JSON; no key reaches into another folder.
    EXPECT_EQ(prefs.keepAside("a/b"), path + ".a_b.corrupt");
    EXPECT_EQ(contentsOf(path + ".a_b.corrupt").simplified(), QByteArray(R"({ "string": "text" })"));
}
