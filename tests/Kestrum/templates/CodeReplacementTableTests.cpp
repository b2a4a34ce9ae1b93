#include "Kestrum/templates/CodeReplacementFile.h"
#include "Kestrum/templates/CodeReplacementFileReadError.h"
#include "Kestrum/templates/CodeReplacementFileReference.h"
#include "Kestrum/templates/CodeReplacementTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

struct Lookup {
    QString code;
    qint64 column;
    std::optional<QString> expected;
};

void expectLookups(const CodeReplacementTable& table, std::initializer_list<Lookup> lookups)
{
    for (const auto& l : lookups) {
        SCOPED_TRACE(l.code.toStdString() + " #" + std::to_string(l.column));
        EXPECT_EQ(table.replacement(l.code, l.column), l.expected);
    }
}

QUrl writeTableFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return QUrl::fromLocalFile(path);
}

} // namespace

TEST(CodeReplacementTable, ParsesTabSeparatedLines)
{
    struct Case {
        const char* label;
        QString text;
        qsizetype entryCount;
        std::vector<Lookup> lookups;
    };
    const Case cases[] = {
        {"empty text", "", 0, {}},
        {"blank lines only", " \n\t\n\u00a0\n", 0, {}},
        {"inner empty field", "a\t\tb", 1, {{"a", 1, ""}, {"a", 2, "b"}, {"a", 3, std::nullopt}}},
        {"outer blanks trimmed, inner kept", "  a \tb  ", 1, {{"a ", 1, "b"}, {"a", 1, std::nullopt}}},
        {"leading tab leaves one field", "\tvalue", 0, {}},
        {"trailing tab column lost", "a\tb\t", 1, {{"a", 1, "b"}, {"a", 2, std::nullopt}}},
        {"last line of a code wins", "07\tSeven\n07\tSieben\tRot", 1, {{"07", 1, "Sieben"}, {"07", 2, "Rot"}}},
        {"codes are case-sensitive", "A\tupper\na\tlower", 2, {{"A", 1, "upper"}, {"a", 1, "lower"}}},
        {"header line is an entry", "Code\tName\n07\tSeven", 2, {{"Code", 1, "Name"}}},
        {"column below one", "07\tSeven", 1, {{"07", 0, std::nullopt}, {"07", -1, std::nullopt}}},
        {"unicode line separators", "a\tA\u2028b\tB\u0085c\tC", 3, {{"b", 1, "B"}, {"c", 1, "C"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto table = CodeReplacementTable::parse(QStringLiteral("T"), c.text);
        EXPECT_EQ(table.name, QStringLiteral("T"));
        EXPECT_EQ(table.entries.size(), c.entryCount);
        for (const auto& l : c.lookups) {
            SCOPED_TRACE(l.code.toStdString() + " #" + std::to_string(l.column));
            EXPECT_EQ(table.replacement(l.code, l.column), l.expected);
        }
    }
}

TEST(CodeReplacementTable, CrLfAndLfGiveTheSameEntries)
{
    const auto lf = CodeReplacementTable::parse(std::nullopt, "07\tSeven\tRed\n12\tTwelve\n");
    const auto crlf = CodeReplacementTable::parse(std::nullopt, "07\tSeven\tRed\r\n12\tTwelve\r\n");
    EXPECT_EQ(lf.entries, crlf.entries);
    EXPECT_EQ(crlf.entries.value("07"), QStringList({"Seven", "Red"}));
}

TEST(CodeReplacementTable, ParseDataRejectsInvalidUtf8)
{
    const auto utf8 = CodeReplacementTable::parseData(std::nullopt, QStringLiteral("é\tÉté").toUtf8());
    expectLookups(utf8, {{"é", 1, QStringLiteral("Été")}});
    const auto latin1 = CodeReplacementTable::parseData(std::nullopt, QByteArray("\xe9\t\xc9t\xe9"));
    EXPECT_TRUE(latin1.entries.isEmpty());
}

TEST(CodeReplacementFile, LoadsLatin1FilesAndNamesTheTableAfterTheFile)
{
    QTemporaryDir dir;
    const QUrl url = writeTableFile(dir, "a.b.tsv", QByteArray("caf\xe9\tCaf\xe9 cr\xe8me\n"));
    const auto file = CodeReplacementFile::load(url, false);
    EXPECT_FALSE(file.id.isNull());
    EXPECT_EQ(file.url, url);
    EXPECT_FALSE(file.isEnabled);
    EXPECT_TRUE(file.bookmarkData.has_value());
    EXPECT_TRUE(file.parseErrors.isEmpty());
    EXPECT_EQ(file.table.name, QStringLiteral("a.b"));
    EXPECT_EQ(file.displayName(), QStringLiteral("a.b"));
    EXPECT_EQ(file.entryCount(), 1);
    expectLookups(file.table, {{QStringLiteral("café"), 1, QStringLiteral("Café crème")}});
}

TEST(CodeReplacementFile, ReloadReadsTheChangedFileThroughItsBookmark)
{
    QTemporaryDir dir;
    const QUrl url = writeTableFile(dir, "Teams.tsv", "07\tSeven\n");
    const auto file = CodeReplacementFile::load(url, true);
    writeTableFile(dir, "Teams.tsv", "07\tSieben\n12\tZwoelf\n");
    const auto again = file.reloaded();
    EXPECT_EQ(again.id, file.id);
    EXPECT_EQ(again.bookmarkData, file.bookmarkData);
    EXPECT_EQ(again.entryCount(), 2);
    expectLookups(again.table, {{"07", 1, "Sieben"}});
    EXPECT_EQ(again.table.name, QStringLiteral("Teams"));
    EXPECT_EQ(file.resolvedURL(), url);
}

TEST(CodeReplacementFile, ReadFailuresAreThrown)
{
    QTemporaryDir dir;
    EXPECT_THROW(CodeReplacementFile::load(QUrl::fromLocalFile(dir.filePath("missing.tsv")), true),
                 CodeReplacementFileReadError);
    EXPECT_THROW(CodeReplacementFile::load(QUrl::fromLocalFile(dir.path()), true), CodeReplacementFileReadError);

    const QUrl url = writeTableFile(dir, "Teams.tsv", "07\tSeven\n");
    const auto file = CodeReplacementFile::load(url, true);
    QFile::remove(url.toLocalFile());
    try {
        (void)file.reloaded();
        FAIL() << "expected a read error";
    } catch (const CodeReplacementFileReadError& error) {
        EXPECT_EQ(error.kind, CodeReplacementFileReadError::Kind::fileNotFound);
        EXPECT_FALSE(error.message().isEmpty());
    }
}

TEST(CodeReplacementFile, BrokenBookmarkFallsBackToTheStoredURL)
{
    QTemporaryDir dir;
    const QUrl url = writeTableFile(dir, "Teams.tsv", "07\tSeven\n");
    CodeReplacementFile file{QUuid::createUuid(), url, QByteArray("not a bookmark"), true, {}, {}};
    EXPECT_EQ(file.resolvedURL(), url);
    EXPECT_EQ(file.reloaded().entryCount(), 1);
}

TEST(CodeReplacementFileReference, CodesAsJson)
{
    const CodeReplacementFileReference withBookmark{QUuid::createUuid(), QUrl::fromLocalFile("/tmp/My Codes.tsv"),
                                                    QByteArray("\x01\x02", 2), true};
    const CodeReplacementFileReference without{QUuid::createUuid(), QUrl::fromLocalFile("/tmp/b.tsv"), std::nullopt,
                                               false};
    for (const auto& reference : {withBookmark, without}) {
        const Json j = reference;
        EXPECT_EQ(j.contains("bookmarkData"), reference.bookmarkData.has_value());
        EXPECT_EQ(j.get<CodeReplacementFileReference>(), reference);
    }
    EXPECT_EQ(Json(withBookmark).at("bookmarkData"), "AQI=");
    EXPECT_EQ(Json(withBookmark).at("url"), "file:///tmp/My%20Codes.tsv");
    EXPECT_EQ(Json(withBookmark).at("isEnabled"), true);

    Json nullBookmark = without;
    nullBookmark["bookmarkData"] = nullptr;
    EXPECT_EQ(nullBookmark.get<CodeReplacementFileReference>(), without);

    for (const char* key : {"id", "url", "isEnabled"}) {
        SCOPED_TRACE(key);
        Json missing = without;
        missing.erase(key);
        EXPECT_THROW((void)missing.get<CodeReplacementFileReference>(), DecodingError);
    }
    Json mistyped = without;
    mistyped["isEnabled"] = "yes";
    EXPECT_THROW((void)mistyped.get<CodeReplacementFileReference>(), DecodingError);
}

TEST(CodeReplacementFileReference, IsMadeFromAFile)
{
    const CodeReplacementFile file{QUuid::createUuid(),
                                   QUrl::fromLocalFile("/tmp/x.tsv"),
                                   QByteArray("b"),
                                   false,
                                   CodeReplacementTable::parse("x", "a\tb"),
                                   {}};
    const auto reference = CodeReplacementFileReference::fromFile(file);
    EXPECT_EQ(reference, (CodeReplacementFileReference{file.id, file.url, file.bookmarkData, false}));
}
