#include "Kestrum/core/Json.h"
#include "Kestrum/query/FilterPredicate.h"
#include "app/tabs/TabSessionCoding.h"
#include "app/tabs/TabSessionDecodingError.h"
#include "tests/support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::TabSessionPersistence;
using Kind = TabSessionDecodingError::Kind;

namespace {

const QString sessionSort =
    QStringLiteral(R"({"captureDateMode":"chronological","key":{"fileName":{}},"order":{"ascending":{}}})");

QString sessionFolderSource(const QString& members = {})
{
    return QStringLiteral(R"({"filesystem":{"_0":{"id":"filesystem:/a:recursive=false","title":"a",)"
                          R"("displayPath":"/a",%1"isRecursive":false}}})")
        .arg(members);
}

// One tab around a source, with the given trailing members.
QString sessionTab(const QString& source, const QString& grouping = QStringLiteral("none"),
                   const QString& trailing = {})
{
    return QStringLiteral(R"({"source":%1,"filter":{"groups":[]},"sort":%2,"grouping":"%3"%4})")
        .arg(source, sessionSort, grouping, trailing);
}

QByteArray sessionDocument(const QStringList& tabs, qint64 version = 4, qint64 activeIndex = 0)
{
    return QStringLiteral(R"({"version":%1,"tabs":[%2],"activeIndex":%3})")
        .arg(version)
        .arg(tabs.join(u','))
        .arg(activeIndex)
        .toUtf8();
}

// The documents below are written exactly as the encoder writes them.
const QStringList everySourceVariant = {
    sessionTab(QStringLiteral(R"({"filesystem":{"_0":{"id":"bookmark:1:recursive","title":"Shoot",)"
                              R"("displayPath":"/p/Shoot","folderPath":"/p/Shoot","bookmarkData":"L3A=",)"
                              R"("accessMode":"securityScoped","relativePath":"Shoot","isRecursive":true}}})"),
               QStringLiteral("day"), QStringLiteral(R"(,"viewMode":"list","separatesRAWAndNonRAW":true)")),
    QStringLiteral(R"({"source":{"filesystem":{"_0":{"id":"x","title":"x","displayPath":"/x","relativePath":"",)"
                   R"("isRecursive":false}}},"filter":{"groups":[{"predicates":[{"comparison":"gte","intValue":3,)"
                   R"("type":"rating"}]}]},"sort":{"captureDateMode":"cameraClock","key":{"rating":{}},)"
                   R"("order":{"descending":{}}},"grouping":"none"})"),
    sessionTab(QStringLiteral(R"({"ftp":{"_0":{"id":"ftp:0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0:/in:watchNewOnly:)"
                              R"(recursive","title":"Server","displayPath":"/in",)"
                              R"("serverID":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","remotePath":"/in",)"
                              R"("mode":"watchNewOnly","isRecursive":true}}})"),
               QStringLiteral("stack"), QStringLiteral(R"(,"viewMode":"separateGrid")")),
    sessionTab(QStringLiteral(R"({"ftp":{"_0":{"id":"old","title":"Server","displayPath":"/",)"
                              R"("serverID":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","remotePath":"/"}}})")),
    sessionTab(QStringLiteral(R"({"applePhotos":{"_0":{"id":"photos:all","title":"All Photos",)"
                              R"("displayPath":"Photos","scope":{"allPhotos":{}}}}})"),
               QStringLiteral("location"), QStringLiteral(R"(,"viewMode":"grid","separatesRAWAndNonRAW":false)")),
    sessionTab(QStringLiteral(R"({"applePhotos":{"_0":{"id":"photos:album:A1","title":"Trip",)"
                              R"("displayPath":"Photos / Trip","scope":{"album":{"_0":"A1"}}}}})")),
    sessionTab(QStringLiteral(R"({"applePhotos":{"_0":{"id":"photos:smart:S1","title":"Favourites",)"
                              R"("displayPath":"Photos / Favourites","scope":{"smartAlbum":{"_0":"S1"}}}}})")),
};

QString describe(Kind kind)
{
    switch (kind) {
    case Kind::typeMismatch:
        return QStringLiteral("typeMismatch");
    case Kind::keyNotFound:
        return QStringLiteral("keyNotFound");
    case Kind::valueNotFound:
        return QStringLiteral("valueNotFound");
    case Kind::dataCorrupted:
        return QStringLiteral("dataCorrupted");
    }
    return {};
}

} // namespace

TEST(TabSessionCoding, DocumentsReadBackAndAreWrittenByteForByte)
{
    const QByteArray document = sessionDocument(everySourceVariant, 4, 2);
    const SavedSession session = decodeSavedSession(document);
    EXPECT_EQ(encodeSavedSession(session), document);

    ASSERT_EQ(session.tabs.size(), 7u);
    const auto& folder = std::get<SavedFilesystemSource>(session.tabs[0].source.value);
    EXPECT_EQ(folder.bookmarkData, QByteArray("/p"));
    EXPECT_EQ(folder.accessMode, kestrum::ScopedURL::AccessMode::securityScoped);
    EXPECT_TRUE(folder.isRecursive);
    const auto& bare = std::get<SavedFilesystemSource>(session.tabs[1].source.value);
    EXPECT_FALSE(bare.folderPath);
    EXPECT_FALSE(bare.bookmarkData);
    EXPECT_EQ(bare.relativePath, QString()); // present and empty, not absent
    EXPECT_FALSE(session.tabs[1].viewMode);
    EXPECT_FALSE(session.tabs[1].separatesRAWAndNonRAW);
    EXPECT_EQ(session.tabs[1].sort.key, kestrum::SortKey::rating);
    ASSERT_EQ(session.tabs[1].filter.groups.size(), 1u);
    const auto& ftp = std::get<SavedFTPSource>(session.tabs[3].source.value);
    EXPECT_EQ(ftp.serverID, QUuid(QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0")));
    EXPECT_FALSE(ftp.mode);
    EXPECT_FALSE(ftp.isRecursive);
    EXPECT_EQ(session.tabs[2].viewMode, QStringLiteral("separateGrid"));
    const auto& album = std::get<SavedApplePhotosSource>(session.tabs[5].source.value);
    EXPECT_EQ(album.scope, (SavedApplePhotosScope{SavedApplePhotosScope::Album{QStringLiteral("A1")}}));
    EXPECT_EQ(session.activeIndex, 2);

    // Every grouping name, and the empty session.
    for (const char* grouping : {"none", "hour", "day", "week", "month", "year", "visualSimilarity", "stack",
                                 "cameraModel", "lens", "iso", "location"}) {
        SCOPED_TRACE(grouping);
        const QByteArray one = sessionDocument({sessionTab(sessionFolderSource(), QString::fromLatin1(grouping))});
        EXPECT_EQ(encodeSavedSession(decodeSavedSession(one)), one);
    }
    const QByteArray empty = sessionDocument({});
    EXPECT_EQ(encodeSavedSession(decodeSavedSession(empty)), empty);
    EXPECT_EQ(empty, QByteArray(R"({"version":4,"tabs":[],"activeIndex":0})"));
}

TEST(TabSessionCoding, ReadersIgnoreWhatTheyDoNotKnow)
{
    struct Case {
        const char* name;
        QByteArray document;
    };
    const QString extra = QStringLiteral(R"("unknown":[1,2],)");
    const Case cases[] = {
        {"version 9", sessionDocument({sessionTab(sessionFolderSource())}, 9)},
        {"extra members at every level, another order",
         QStringLiteral(R"({"activeIndex":0,"extra":true,"tabs":[{"grouping":"none","viewMode":"mosaic","sort":%1,)"
                        R"("filter":{"groups":[]},"more":null,"source":{"filesystem":{"_0":{%2"id":"i","title":"t",)"
                        R"("displayPath":"/t","isRecursive":false,"accessMode":null}}}}],"version":3})")
             .arg(sessionSort, extra)
             .toUtf8()},
        {"ftp with another member",
         sessionDocument({sessionTab(
             QStringLiteral(R"({"camera":{},"ftp":{"_0":{"id":"i","title":"t","displayPath":"/","serverID":)"
                            R"("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","remotePath":"/"}}})"))})},
        {"allPhotos holding a payload",
         sessionDocument({sessionTab(QStringLiteral(R"({"applePhotos":{"_0":{"id":"p","title":"t","displayPath":"p",)"
                                                    R"("scope":{"allPhotos":{"_0":1}}}}})"))})},
        {"sort without a capture-date mode", QByteArray(sessionDocument({sessionTab(sessionFolderSource())}))
                                                 .replace(R"("captureDateMode":"chronological",)", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SavedSession session = decodeSavedSession(c.document);
        ASSERT_EQ(session.tabs.size(), 1u);
        EXPECT_EQ(session.tabs[0].sort.captureDateMode, kestrum::CaptureDateSortMode::chronological);
    }
    EXPECT_EQ(decodeSavedSession(cases[1].document).tabs[0].viewMode, QStringLiteral("mosaic"));
    EXPECT_FALSE(
        std::get<SavedFilesystemSource>(decodeSavedSession(cases[1].document).tabs[0].source.value).accessMode);
    EXPECT_TRUE(std::holds_alternative<SavedFTPSource>(decodeSavedSession(cases[2].document).tabs[0].source.value));
}

TEST(TabSessionCoding, AnyErrorFailsTheWholeDocumentWithItsKindAndPath)
{
    struct Case {
        const char* name;
        QByteArray document;
        Kind kind;
        QString path;
        QString description; // a part of it
    };
    const QString variant = QStringLiteral("Invalid number of keys found, expected one.");
    const QString fs = QStringLiteral("tabs.0.source.filesystem._0");
    auto withSource = [](const QString& source) {
        return sessionDocument({sessionTab(sessionFolderSource()), sessionTab(source)});
    };
    auto folderWith = [](const QString& members) {
        return sessionDocument({sessionTab(sessionFolderSource(members))});
    };
    const Case cases[] = {
        {"not JSON", "{\"version\":", Kind::dataCorrupted, {}, {}},
        {"a top-level array", "[]", Kind::typeMismatch, {}, {}},
        {"no version", R"({"tabs":[],"activeIndex":0})", Kind::keyNotFound, {}, QStringLiteral("version")},
        {"null tabs", R"({"version":4,"tabs":null,"activeIndex":0})", Kind::valueNotFound, QStringLiteral("tabs"), {}},
        {"two source cases", withSource(QStringLiteral(R"({"filesystem":{"_0":{}},"ftp":{"_0":{}}})")),
         Kind::typeMismatch, QStringLiteral("tabs.1.source"), variant},
        {"no source case", withSource(QStringLiteral("{}")), Kind::typeMismatch, QStringLiteral("tabs.1.source"),
         variant},
        {"a camera source", withSource(QStringLiteral(R"({"camera":{"_0":{}}})")), Kind::typeMismatch,
         QStringLiteral("tabs.1.source"), variant},
        {"allPhotos as true",
         withSource(QStringLiteral(
             R"({"applePhotos":{"_0":{"id":"p","title":"t","displayPath":"p","scope":{"allPhotos":true}}}})")),
         Kind::typeMismatch,
         QStringLiteral("tabs.1.source.applePhotos._0.scope.allPhotos"),
         {}},
        {"album without payload",
         withSource(
             QStringLiteral(R"({"applePhotos":{"_0":{"id":"p","title":"t","displayPath":"p","scope":{"album":{}}}}})")),
         Kind::keyNotFound, QStringLiteral("tabs.1.source.applePhotos._0.scope.album"), QStringLiteral("_0")},
        {"folder without isRecursive",
         sessionDocument(
             {sessionTab(QStringLiteral(R"({"filesystem":{"_0":{"id":"i","title":"t","displayPath":"/t"}}})"))}),
         Kind::keyNotFound, fs, QStringLiteral("isRecursive")},
        {"isRecursive as text",
         QByteArray(folderWith({})).replace(R"("isRecursive":false)", R"("isRecursive":"no")"),
         Kind::typeMismatch,
         fs + QStringLiteral(".isRecursive"),
         {}},
        {"unknown access mode", folderWith(QStringLiteral(R"("accessMode":"bogus",)")), Kind::dataCorrupted,
         fs + QStringLiteral(".accessMode"), QStringLiteral("bogus")},
        {"bookmark that is not Base64",
         folderWith(QStringLiteral(R"("bookmarkData":"*not base64*",)")),
         Kind::dataCorrupted,
         fs + QStringLiteral(".bookmarkData"),
         {}},
        {"unknown grouping",
         sessionDocument({sessionTab(sessionFolderSource(), QStringLiteral("decade"))}),
         Kind::dataCorrupted,
         QStringLiteral("tabs.0.grouping"),
         {}},
        {"sort key naming no key",
         QByteArray(sessionDocument({sessionTab(sessionFolderSource())})).replace("fileName", "fileColour"),
         Kind::typeMismatch,
         QStringLiteral("tabs.0.sort"),
         {}},
        {"server id that is not a UUID",
         withSource(QStringLiteral(R"({"ftp":{"_0":{"id":"i","title":"t","displayPath":"/","serverID":"nope",)"
                                   R"("remotePath":"/"}}})")),
         Kind::dataCorrupted,
         QStringLiteral("tabs.1.source.ftp._0.serverID"),
         {}},
        {"unknown FTP mode",
         withSource(QStringLiteral(R"({"ftp":{"_0":{"id":"i","title":"t","displayPath":"/","serverID":)"
                                   R"("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","remotePath":"/","mode":"sometimes"}}})")),
         Kind::dataCorrupted,
         QStringLiteral("tabs.1.source.ftp._0.mode"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            decodeSavedSession(c.document);
            ADD_FAILURE() << "decoded";
        } catch (const TabSessionDecodingError& error) {
            EXPECT_EQ(describe(error.kind), describe(c.kind));
            EXPECT_EQ(error.codingPath.join(u'.'), c.path);
            EXPECT_TRUE(error.description.contains(c.description)) << error.description.toStdString();
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
}

TEST(TabSessionCoding, SessionsBeyondSaneSizesAreCorruptedDataAndTheLimitsThemselvesRead)
{
    auto tabTitled = [](const QString& title) {
        return sessionTab(QStringLiteral(R"({"filesystem":{"_0":{"id":"i","title":"%1","displayPath":"/p",)"
                                         R"("isRecursive":false}}})")
                              .arg(title));
    };
    // At the limits: 500 tabs, texts of 8 KB (a path of 4 KB is the longest
    // Linux has), 2 MB in all.
    QStringList tabs(499, tabTitled(QString(3 * 1024, u'T')));
    tabs.append(tabTitled(QString(8 * 1024, u'T')));
    QByteArray atLimits = sessionDocument(tabs);
    // An unknown member, ignored, fills the document up to the limit.
    const QByteArray padding = R"("padding":"",)";
    atLimits.insert(
        1, QByteArray(padding).insert(11, QByteArray(2 * 1024 * 1024 - atLimits.size() - padding.size(), ' ')));
    ASSERT_EQ(atLimits.size(), 2 * 1024 * 1024);
    const SavedSession session = decodeSavedSession(atLimits);
    ASSERT_EQ(session.tabs.size(), 500u);
    EXPECT_EQ(std::get<SavedFilesystemSource>(session.tabs[499].source.value).title.size(), 8 * 1024);

    struct Case {
        const char* name;
        QByteArray document;
        QString path;
        QString description;
    };
    const Case cases[] = {
        {"501 tabs", sessionDocument(QStringList(501, tabTitled(QStringLiteral("t")))), QStringLiteral("tabs"),
         QStringLiteral("501 tabs exceed the limit of 500.")},
        {"a title of 8 KB and one byte", sessionDocument({tabTitled(QString(8 * 1024 + 1, u'T'))}),
         QStringLiteral("tabs.0.source.filesystem._0.title"),
         QStringLiteral("A text of 8193 bytes exceeds the limit of 8192 bytes.")},
        {"a title of 4097 two-byte letters", sessionDocument({tabTitled(QString(4097, QChar(0xe9)))}),
         QStringLiteral("tabs.0.source.filesystem._0.title"),
         QStringLiteral("A text of 8194 bytes exceeds the limit of 8192 bytes.")},
        {"a bookmark of 8 KB and one byte",
         sessionDocument({sessionTab(
             sessionFolderSource(QStringLiteral(R"("bookmarkData":"%1",)").arg(QString(8 * 1024 + 4, u'A'))))}),
         QStringLiteral("tabs.0.source.filesystem._0.bookmarkData"),
         QStringLiteral("A text of 8196 bytes exceeds the limit of 8192 bytes.")},
        {"a document of 2 MB and one byte",
         QByteArray(atLimits).insert(1, ' '),
         {},
         QStringLiteral("A session of 2097153 bytes exceeds the limit of 2097152 bytes.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            decodeSavedSession(c.document);
            ADD_FAILURE() << "decoded";
        } catch (const TabSessionDecodingError& error) {
            EXPECT_EQ(describe(error.kind), describe(Kind::dataCorrupted));
            EXPECT_EQ(error.codingPath.join(u'.'), c.path);
            EXPECT_TRUE(error.description.endsWith(c.description)) << error.description.toStdString();
        }
    }
}

TEST(TabSessionCoding, AFilterJSONCannotCarryWritesNothing)
{
    SavedTab tab;
    SavedFilesystemSource source;
    source.id = QStringLiteral("i");
    tab.source.value = source;
    kestrum::FilterGroup group;
    group.predicates = {kestrum::FilterPredicate::aperture(kestrum::Comparison::gte, vantrel::test::kNaN)};
    tab.filter.groups = {group};
    SavedSession session;
    session.tabs = {tab};
    EXPECT_THROW(encodeSavedSession(session), kestrum::Error);
}
