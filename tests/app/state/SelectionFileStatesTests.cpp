#include "app/state/SelectionFileStates.h"

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/query/SelectionFile.h"
#include "Kestrum/session/MediaSession.h"

#include "tests/support/TestSupport.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>

namespace vantrel {
namespace {

using kestrum::ColorLabel;
using kestrum::CullableRef;
using kestrum::ImageAssetPreference;
using kestrum::MediaSession;
using kestrum::XMPWritePolicy;

constexpr auto selectionRawFirst = ImageAssetPreference::rawThenProcessed;

// A session over the folder as the application opens one, with the
// folder's items listed (their details not read).
std::shared_ptr<MediaSession> openSelectionFolder(const QString& path)
{
    auto root = std::make_shared<const kestrum::ScopedURL>(QUrl::fromLocalFile(path), std::nullopt, false, std::nullopt,
                                                           kestrum::ScopedURL::AccessMode::direct);
    auto endpoint =
        std::make_shared<kestrum::FilesystemEndpoint>(kestrum::FilesystemEndpoint::Roots{std::move(root)}, false);
    auto session = MediaSession::create(std::move(endpoint));
    session->loadCullables();
    return session;
}

std::map<QString, CullableRef> selectionRefsByName(const MediaSession& session)
{
    std::map<QString, CullableRef> refs;
    for (const auto& item : session.cullables())
        refs[item.cullable.baseName.value_or(QString())] = item.cullable.ref;
    return refs;
}

// The label reads as none when the files hold none or an empty one.
struct ReadBackStates {
    std::optional<std::int64_t> rating;
    ColorLabel label = ColorLabel::none;
    std::optional<bool> isFlagged;
    std::optional<bool> isFavorite;
    friend bool operator==(const ReadBackStates&, const ReadBackStates&) = default;
};

// What a new session reads from the files.
std::map<QString, ReadBackStates> statesOnDisk(const QString& path)
{
    const auto session = openSelectionFolder(path);
    std::map<QString, ReadBackStates> states;
    for (const auto& [name, ref] : selectionRefsByName(*session)) {
        const auto item = session->details(ref, selectionRawFirst);
        ReadBackStates read;
        if (item && item->details && item->details->metadata) {
            const auto& payload = item->details->metadata->payload;
            read = {payload.workflow.rating, payload.workflow.label.value_or(ColorLabel::none),
                    payload.vantrel.isFlagged, payload.vantrel.isFavorite};
        }
        states[name] = read;
    }
    return states;
}

std::string describeReadBack(const ReadBackStates& s)
{
    const auto text = [](const auto& value) { return value ? std::to_string(int(*value)) : std::string("-"); };
    return "rating " + text(s.rating) + " label " + kestrum::rawValue(s.label).toStdString() + " flag " +
           text(s.isFlagged) + " fav " + text(s.isFavorite);
}

class SelectionFileStatesOnFolder : public testing::Test {
protected:
    void SetUp() override
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        for (const char* name : {"A.JPG", "B.JPG", "C.JPG"})
            ASSERT_TRUE(image.save(folder.filePath(QLatin1String(name)), "JPEG"));

        // Earlier culling: A rated 3, red and flagged; B a favourite; C
        // untouched.
        const auto session = openSelectionFolder(folder.path());
        const auto refs = selectionRefsByName(*session);
        ASSERT_EQ(refs.size(), 3u);
        const auto a = refs.at(QStringLiteral("A"));
        const auto b = refs.at(QStringLiteral("B"));
        const auto policy = XMPWritePolicy::sidecarOnly;
        ASSERT_EQ(session->setRating(3, {a}, selectionRawFirst, policy).succeeded.size(), 1u);
        ASSERT_EQ(session->setColorLabel(ColorLabel::red, {a}, selectionRawFirst, policy).succeeded.size(), 1u);
        ASSERT_EQ(session->setFlagged(true, {a}, selectionRawFirst, policy).succeeded.size(), 1u);
        ASSERT_EQ(session->setFavorite(true, {b}, selectionRawFirst, policy).succeeded.size(), 1u);
    }

    kestrum::SelectionFileMatchResult matchSelection(const MediaSession& session, const QString& text) const
    {
        return kestrum::SelectionFile::match(kestrum::SelectionFile::parse(text), session.cullables());
    }

    test::TempFolder folder;
};

// A selection saved elsewhere says A is unrated, unlabelled and unflagged.
// Loaded into a tab whose items' details are not read yet, those states
// must still reach A's files: comparing them with metadata that is not
// loaded would find nothing to change and report a selection that was
// never applied.
TEST_F(SelectionFileStatesOnFolder, StatesReachItemsWhoseDetailsWereNotRead)
{
    const auto session = openSelectionFolder(folder.path());
    for (const auto& item : session->cullables())
        ASSERT_FALSE(item.details) << "the tab's items start without details";

    const QString selection = QStringLiteral("A.JPG\t0\tNone\t0\t0\n"
                                             "B.JPG\t2\tNone\t0\t1\n"
                                             "c.jpg\t0\tNone\t0\t0\n"
                                             "Missing.JPG\t5\tRed\t1\t1");
    const auto match = matchSelection(*session, selection);
    const auto result = applySelectionFileStates(*session, match, XMPWritePolicy::sidecarOnly);

    EXPECT_EQ(result.matchedEntries, 3);
    EXPECT_EQ(result.missingEntries, 1);
    EXPECT_EQ(result.updatedItems, 2) << "A and B differ from their entries, C already matches";
    EXPECT_TRUE(result.statesApplied());

    const auto onDisk = statesOnDisk(folder.path());
    const std::map<QString, ReadBackStates> expected = {
        {QStringLiteral("A"), {0, ColorLabel::none, false, std::nullopt}},
        {QStringLiteral("B"), {2, ColorLabel::none, std::nullopt, true}},
        {QStringLiteral("C"), {}},
    };
    for (const auto& [name, states] : expected)
        EXPECT_TRUE(onDisk.at(name) == states) << name.toStdString() << ": " << describeReadBack(onDisk.at(name));

    // Loading the same selection again finds nothing left to write.
    const auto again =
        applySelectionFileStates(*session, matchSelection(*session, selection), XMPWritePolicy::sidecarOnly);
    EXPECT_EQ(again.updatedItems, 0);
    EXPECT_TRUE(again.statesApplied());
}

// The sidecar another tool reads carries the states.
TEST_F(SelectionFileStatesOnFolder, AnotherReaderSeesTheWrittenRating)
{
    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (exiftool.isEmpty())
        GTEST_SKIP() << "exiftool is not installed";
    const auto session = openSelectionFolder(folder.path());
    const auto match = matchSelection(*session, QStringLiteral("A.JPG\t-1\tGreen\t1\t0"));
    const auto result = applySelectionFileStates(*session, match, XMPWritePolicy::sidecarOnly);
    ASSERT_EQ(result.updatedItems, 1);

    QProcess process;
    process.start(exiftool, {QStringLiteral("-s3"), QStringLiteral("-XMP-xmp:Rating"), QStringLiteral("-XMP-xmp:Label"),
                             folder.filePath(QStringLiteral("A.xmp"))});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"-1", "Green"}));
}

// Nothing matched: nothing is read or written.
TEST_F(SelectionFileStatesOnFolder, NoMatchWritesNothing)
{
    const auto session = openSelectionFolder(folder.path());
    const auto match = matchSelection(*session, QStringLiteral("Other.JPG\t5\tRed\t1\t1"));
    const auto result = applySelectionFileStates(*session, match, XMPWritePolicy::sidecarOnly);
    EXPECT_EQ(result.matchedEntries, 0);
    EXPECT_EQ(result.missingEntries, 1);
    EXPECT_EQ(result.updatedItems, 0);
    for (const auto& item : session->cullables())
        EXPECT_FALSE(item.details);
}

} // namespace
} // namespace vantrel
