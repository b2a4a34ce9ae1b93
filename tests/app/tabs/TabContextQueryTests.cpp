#include "app/browser/BrowserProjectionResolution.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/TabFolderSession.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::TabFolderSession;
using vantrel::test::waitFor;

namespace {

// Resolves the tab's current query; the answer lands in `result`.
struct PendingResolution {
    bool answered = false;
    std::optional<BrowserProjectionResolution> result;
};

std::shared_ptr<PendingResolution> requestResolution(TabContext& tab)
{
    auto pending = std::make_shared<PendingResolution>();
    tab.resolveQueryProjection(tab.mediaSession(), [pending](std::optional<BrowserProjectionResolution> resolution) {
        pending->answered = true;
        pending->result = std::move(resolution);
    });
    return pending;
}

kestrum::CullableSortDescriptor byRating()
{
    kestrum::CullableSortDescriptor sort;
    sort.key = kestrum::SortKey::rating;
    return sort;
}

} // namespace

TEST(TabQueryResolution, OnlyTheNewestRequestInstallsAndOnlyOnce)
{
    TabFolderSession f({"a", "b"});
    const auto first = requestResolution(*f.tab);
    const auto second = requestResolution(*f.tab);
    ASSERT_TRUE(waitFor([&] { return first->answered && second->answered; }));
    EXPECT_FALSE(first->result) << "an answer for an older request is outdated on arrival";
    ASSERT_TRUE(second->result);
    EXPECT_EQ(second->result->value.items.size(), 2u);

    // A late copy of the first request's answer is refused as well.
    BrowserProjectionResolution late = *second->result;
    late.token.generation -= 1;
    EXPECT_FALSE(f.tab->validateProjectionResolution(late));

    const quint64 token = second->result->token.generation;
    EXPECT_TRUE(f.tab->validateProjectionResolution(*second->result));
    EXPECT_EQ(f.tab->browserStore().reconciliationGeneration(), token + 1);
    EXPECT_FALSE(f.tab->validateProjectionResolution(*second->result)) << "accepted once";
}

TEST(TabQueryResolution, AResultForAnotherSessionOrQueryIsDropped)
{
    TabFolderSession f({"a", "b"});
    struct Case {
        const char* name;
        std::function<void(BrowserProjectionResolution&)> change;
    };
    const Case cases[] = {
        {"an equal session that is another object",
         [&](BrowserProjectionResolution& resolution) { resolution.session = f.open().session; }},
        {"another sort order",
         [](BrowserProjectionResolution& resolution) { resolution.query.sort.order = kestrum::SortOrder::descending; }},
        {"other narrowing refs",
         [](BrowserProjectionResolution& resolution) { resolution.query.narrowingRefs.emplace(); }},
        {"no session at all", [](BrowserProjectionResolution& resolution) { resolution.session = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pending = requestResolution(*f.tab);
        ASSERT_TRUE(waitFor([&] { return pending->answered; }));
        ASSERT_TRUE(pending->result);
        BrowserProjectionResolution resolution = *pending->result;
        c.change(resolution);
        const quint64 generation = f.tab->browserStore().reconciliationGeneration();
        EXPECT_FALSE(f.tab->validateProjectionResolution(resolution));
        EXPECT_EQ(f.tab->browserStore().reconciliationGeneration(), generation) << "a refusal changes nothing";
    }

    // After the session is replaced, answers of the old one are refused.
    const auto pending = requestResolution(*f.tab);
    ASSERT_TRUE(waitFor([&] { return pending->answered; }));
    const auto replacement = f.open();
    f.tab->setMediaSession(replacement.session);
    EXPECT_FALSE(f.tab->validateProjectionResolution(*pending->result));
}

TEST(TabQueryResolution, AQueryChangeWhileResolvingDropsTheAnswer)
{
    TabFolderSession f({"a"});
    const auto pending = requestResolution(*f.tab);
    f.tab->setCullableQuery(f.tab->cullableQuery().filter, byRating(), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return pending->answered; }));
    EXPECT_FALSE(pending->result);
}

TEST(TabQueryResolution, TheGenerationMovesWhereAsynchronousWorkBecomesStale)
{
    TabFolderSession f({"a", "b"});
    BrowserStore& store = f.tab->browserStore();
    struct Step {
        const char* name;
        std::function<void()> action;
        quint64 increment;
    };
    const Step steps[] = {
        {"installing a query result", [&] { f.install(); }, 1},
        {"re-projecting", [&] { f.tab->applyProjection(); }, 0},
        {"a view option", [&] { f.tab->setBrowserViewMode(BrowserViewMode::list); }, 0},
        {"an equal query", [&] { f.tab->setCullableQuery(f.tab->cullableQuery().filter, {}, std::nullopt); }, 0},
        {"another query", [&] { f.tab->setCullableQuery(f.tab->cullableQuery().filter, byRating(), std::nullopt); }, 1},
        {"the same session", [&] { f.tab->setMediaSession(f.tab->mediaSession()); }, 0},
        {"another session", [&] { f.tab->setMediaSession(f.open().session); }, 1},
        {"a resolution request", [&] { requestResolution(*f.tab); }, 1},
        {"projected snapshots", [&] { f.tab->applyProjectedSnapshots({}, {}, std::nullopt); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const quint64 before = store.reconciliationGeneration();
        step.action();
        EXPECT_EQ(store.reconciliationGeneration(), before + step.increment);
    }
}

TEST(TabQueryResolution, DetailLoadingShowsProgressAndInstallsTheSortedResult)
{
    TabFolderSession f({"a", "b", "c"});
    f.install();
    f.tab->replaceCullableQuery(f.tab->cullableQuery().filter, byRating(), std::nullopt);
    QList<HydrationProgress> progress;
    QObject::connect(f.tab.get(), &TabContext::hydrationProgressChanged, [&] {
        if (f.tab->hydrationProgress())
            progress << *f.tab->hydrationProgress();
    });
    QSignalSpy sortLoading(f.tab.get(), &TabContext::isLoadingMetadataForSortChanged);
    f.tab->updateQuery(QStringLiteral("Loading metadata for sorting"), true);
    ASSERT_TRUE(f.tab->queryResolutionTask());
    ASSERT_TRUE(waitFor([&] { return !progress.isEmpty() && !f.tab->hydrationProgress(); }));

    EXPECT_EQ(progress.front(), (HydrationProgress{QStringLiteral("Loading metadata for sorting"), 0, 3}));
    EXPECT_EQ(progress.back().completed, 3);
    EXPECT_EQ(sortLoading.count(), 2) << "on while loading, off afterwards";
    EXPECT_FALSE(f.tab->isLoadingMetadataForSort());
    EXPECT_FALSE(f.tab->sortMetadataLoadingID());
    EXPECT_EQ(f.tab->statistics(), f.runtime.session->statistics());
    const auto& projected = f.tab->browserStore().projectedSnapshots();
    ASSERT_EQ(projected.size(), 3u);
    for (const auto& item : projected)
        EXPECT_TRUE(item.details) << "installed with the loaded details";
    EXPECT_TRUE(f.tab->browserStore().projectionMissingDetails().empty());
    EXPECT_FALSE(f.tab->metadataLoadIssue());
}

namespace {

// The records written to one logging category while it lives.
class CategoryRecorder {
public:
    explicit CategoryRecorder(const char* category) : category_(category)
    {
        current = this;
        previous_ = qInstallMessageHandler(&CategoryRecorder::handle);
    }
    ~CategoryRecorder()
    {
        qInstallMessageHandler(previous_);
        current = nullptr;
    }
    QStringList records;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (current && context.category && QByteArray(context.category).endsWith(current->category_) &&
            type == QtCriticalMsg)
            current->records << message;
        else if (current && current->previous_)
            current->previous_(type, context, message);
    }
    static inline CategoryRecorder* current = nullptr;
    QByteArray category_;
    QtMessageHandler previous_ = nullptr;
};

} // namespace

TEST(TabQueryResolution, UnreadableItemsAreLoggedAndReportedButTheResultInstalls)
{
    TabFolderSession f({"a", "b"});
    f.install();
    f.tab->setReadFailureMessage(QStringLiteral("earlier failure"));
    // "b" disappears after it was listed: its details cannot be read.
    ASSERT_TRUE(QFile::remove(f.folder.filePath("b.jpg")));
    f.tab->replaceCullableQuery(f.tab->cullableQuery().filter, byRating(), std::nullopt);
    CategoryRecorder log("MetadataReads");
    f.tab->updateQuery(QStringLiteral("Loading required metadata"), false);
    ASSERT_TRUE(waitFor([&] { return f.tab->hydrationProgress() == std::nullopt && f.tab->metadataLoadIssue(); }));

    const MetadataLoadIssue& issue = *f.tab->metadataLoadIssue();
    EXPECT_EQ(issue.context, QStringLiteral("Loading required metadata"));
    ASSERT_EQ(issue.failures.size(), 1u);
    EXPECT_EQ(issue.failures[0].ref, f.ref("b"));
    EXPECT_EQ(issue.failures[0].displayName, QStringLiteral("b"));
    EXPECT_FALSE(f.tab->readFailureMessage()) << "an item issue replaces the earlier read failure";
    EXPECT_FALSE(f.tab->isLoadingMetadataForSort()) << "not a sort load";
    ASSERT_EQ(log.records.size(), 1);
    EXPECT_TRUE(log.records[0].startsWith(
        QStringLiteral("Metadata load failed: context=Loading required metadata item=b reason=")))
        << log.records[0].toStdString();
    EXPECT_EQ(f.tab->browserStore().projectedSnapshots().size(), 2u) << "installed all the same";
}

TEST(TabQueryResolution, MetadataLoadFailuresAreSortedByNameAndNoneClearsTheIssue)
{
    const auto tab = TabContext::create();
    vantrel::test::showItems(*tab, {"b10", "b9"});
    tab->setReadFailureMessage(QStringLiteral("whole load failed"));
    CategoryRecorder log("MetadataReads");
    tab->applyMetadataLoadFailures(
        {{vantrel::test::tabItem("b10").cullable.ref, kestrum::MediaEndpointReadError::notFound()},
         {vantrel::test::tabItem("b9").cullable.ref, kestrum::MediaEndpointReadError::unreadable()},
         {vantrel::test::tabItem("gone").cullable.ref, kestrum::MediaEndpointReadError::notFound()}},
        QStringLiteral("Loading required metadata"));
    ASSERT_TRUE(tab->metadataLoadIssue());
    QStringList shown;
    for (const auto& failure : tab->metadataLoadIssue()->failures)
        shown << failure.displayName;
    EXPECT_EQ(shown, (QStringList{"b9", "b10", "Item"}));
    EXPECT_FALSE(tab->readFailureMessage());
    EXPECT_EQ(log.records.size(), 3);
    EXPECT_TRUE(log.records.join('\n').contains(QStringLiteral("item=b9 reason=unreadable")));

    tab->setReadFailureMessage(QStringLiteral("whole load failed"));
    tab->applyMetadataLoadFailures({}, QStringLiteral("Loading required metadata"));
    EXPECT_FALSE(tab->metadataLoadIssue());
    EXPECT_EQ(tab->readFailureMessage(), QStringLiteral("whole load failed"));
}

TEST(TabQueryResolution, MetadataLoadFailuresOfItemsNotYetShownAreNamedByTheirSession)
{
    // The first detail load fails before the tab's store holds the items.
    TabFolderSession f({"IMG_0001", "DSC 0002"});
    ASSERT_TRUE(f.tab->browserStore().sourceSnapshots().empty());
    f.tab->applyMetadataLoadFailures(
        {{f.ref("IMG_0001"), kestrum::MediaEndpointReadError::unreadable()},
         {f.ref("DSC 0002"), kestrum::MediaEndpointReadError::notFound()},
         {vantrel::test::tabItem("gone").cullable.ref, kestrum::MediaEndpointReadError::notFound()}},
        QStringLiteral("Loading metadata"));
    ASSERT_TRUE(f.tab->metadataLoadIssue());
    QStringList shown;
    for (const auto& failure : f.tab->metadataLoadIssue()->failures)
        shown << failure.displayName;
    EXPECT_EQ(shown, (QStringList{"DSC 0002", "IMG_0001", "Item"}));
}

TEST(TabQueryResolution, ANewerQueryTakesOverAndTheOlderRunLeavesItsIndicatorAlone)
{
    TabFolderSession f({"a", "b"});
    f.install();
    f.tab->endSortMetadataLoading(std::nullopt);
    // An older run's id never clears a newer run's indicator.
    const QUuid newer = QUuid::createUuid();
    f.tab->setSortMetadataLoadingID(newer);
    f.tab->setIsLoadingMetadataForSort(true);
    f.tab->endSortMetadataLoading(QUuid::createUuid());
    EXPECT_TRUE(f.tab->isLoadingMetadataForSort());
    f.tab->endSortMetadataLoading(newer);
    EXPECT_FALSE(f.tab->isLoadingMetadataForSort());

    // Two quick query changes: the first task is cancelled, the second installs.
    f.tab->replaceCullableQuery(f.tab->cullableQuery().filter, byRating(), std::nullopt);
    f.tab->updateQuery(QStringLiteral("Loading metadata for sorting"), true);
    const TabTaskHandle first = f.tab->queryResolutionTask();
    kestrum::CullableSortDescriptor byName;
    byName.key = kestrum::SortKey::fileName;
    byName.order = kestrum::SortOrder::descending;
    f.tab->replaceCullableQuery(f.tab->cullableQuery().filter, byName, std::nullopt);
    f.tab->updateQuery(QStringLiteral("Loading metadata for sorting"), true);
    EXPECT_TRUE(first->isCancelled());
    ASSERT_TRUE(waitFor([&] { return f.tab->lastProjectedSort() == byName; }));
    QStringList order;
    for (const auto& item : f.tab->browserStore().projectedSnapshots())
        order << *item.cullable.baseName;
    EXPECT_EQ(order, (QStringList{"b", "a"}));
    EXPECT_TRUE(waitFor([&] { return !f.tab->isLoadingMetadataForSort(); }));

    // While the source loads, query updates are dropped.
    f.tab->setIsLoading(true);
    const TabTaskHandle current = f.tab->queryResolutionTask();
    f.tab->updateQuery(QStringLiteral("Loading required metadata"), false);
    EXPECT_EQ(f.tab->queryResolutionTask(), current);
}
