#include "app/rename/RenameActionCoordinator.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/FolderRuntimeContext.h"
#include "tests/app/support/TabItems.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

kestrum::SessionCullable itemWithFiles(const QString& baseName, const QStringList& extensions)
{
    kestrum::SessionCullable item = test::tabItem(baseName);
    for (const QString& extension : extensions) {
        item.cullable.assets.emplace_back(
            kestrum::MediaAssetRef{item.cullable.ref.endpointID,
                                   QStringLiteral("file:///photos/%1.%2").arg(baseName, extension)},
            kestrum::MediaAssetKind::processed, std::nullopt, extension);
    }
    return item;
}

// A folder shown in a tab through a live session, every item shown.
struct RenameFolder {
    explicit RenameFolder(const QStringList& fileNames)
    {
        for (const QString& name : fileNames)
            folder.write(name, "image");
        runtime = test::folderRuntime(folder.path());
        tab->setSourceSelection(runtime.selection);
        tab->setSourceContext(runtime.context());
        tab->setMediaSession(runtime.session);
        const auto items = runtime.session->loadCullables();
        tab->replaceSourceSnapshots(items, items, {}, std::nullopt);
    }

    kestrum::CullableRef ref(const QString& baseName) const
    {
        for (const kestrum::SessionCullable& item : tab->browserStore().sourceSnapshots()) {
            if (item.cullable.baseName == baseName)
                return item.cullable.ref;
        }
        ADD_FAILURE() << "no item " << baseName.toStdString();
        return {};
    }

    kestrum::RenameRequest request(const QString& baseName, const QString& newName) const
    {
        return {ref(baseName), newName, kestrum::NameCollisionPolicy::skip,
                kestrum::WorkflowExtensionCaseOption::preserve};
    }

    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    QStringList selectedBaseNames() const
    {
        QStringList names;
        for (const auto& item : tab->browserStore().selectedSnapshotsCache())
            names << item.cullable.baseName.value_or(QString());
        names.sort();
        return names;
    }

    test::TempFolder folder;
    test::FolderRuntime runtime;
    std::shared_ptr<TabContext> tab = TabContext::create();
};

// Callbacks that record what the rename asked of the application state.
struct RecordedCallbacks {
    RenameCallbacks make(RenameFullViewFollowUp followUp)
    {
        RenameCallbacks callbacks;
        callbacks.fullViewFollowUp = [followUp](const std::shared_ptr<TabContext>&) { return followUp; };
        callbacks.replaceFullViewRef = [this](const kestrum::CullableRef& oldRef, const kestrum::CullableRef& newRef,
                                              const std::shared_ptr<TabContext>&) {
            replaced.emplace_back(oldRef.rawValue, newRef.rawValue);
        };
        callbacks.reconcileFullView = [this](const std::shared_ptr<TabContext>&) { ++reconciled; };
        callbacks.scheduleVellosetPublish = [](const std::shared_ptr<TabContext>&) {};
        callbacks.reportError = [this](const QString& text) { errors << text; };
        return callbacks;
    }

    std::vector<std::pair<QString, QString>> replaced;
    int reconciled = 0;
    QStringList errors;
};

} // namespace

TEST(RenameActionCoordinatorRequests, TypedNamesBecomeRequestsUnlessNothingWouldChange)
{
    struct Case {
        const char* name;
        QString typed;
        std::optional<QString> baseName;
        QStringList extensions;
        QString extensionCase;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"trimmed", QStringLiteral("  Sunset \n"), QStringLiteral("IMG_1"), {"jpg"}, {}, QStringLiteral("Sunset")},
        {"blank", QStringLiteral("   "), QStringLiteral("IMG_1"), {"jpg"}, {}, std::nullopt},
        {"slash and colon", QStringLiteral("a/b:c"), QStringLiteral("IMG_1"), {"jpg"}, {}, QStringLiteral("a-b-c")},
        {"own name", QStringLiteral("IMG_1"), QStringLiteral("IMG_1"), {"JPG"}, {}, std::nullopt},
        {"own name, letter case only",
         QStringLiteral("img_1"),
         QStringLiteral("IMG_1"),
         {"JPG"},
         {},
         QStringLiteral("img_1")},
        {"own name, extensions to lower case",
         QStringLiteral("IMG_1"),
         QStringLiteral("IMG_1"),
         {"JPG", "xmp"},
         QStringLiteral("Lowercase"),
         QStringLiteral("IMG_1")},
        {"own name, extensions already lower case",
         QStringLiteral("IMG_1"),
         QStringLiteral("IMG_1"),
         {"jpg", "xmp"},
         QStringLiteral("Lowercase"),
         std::nullopt},
        {"own name, extensions to upper case",
         QStringLiteral("IMG_1"),
         QStringLiteral("IMG_1"),
         {"CR2", "xmp"},
         QStringLiteral("Uppercase"),
         QStringLiteral("IMG_1")},
        {"no base name", QStringLiteral("IMG_1"), std::nullopt, {"jpg"}, {}, QStringLiteral("IMG_1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        auto preferences = std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("p.json")));
        if (!c.extensionCase.isEmpty())
            preferences->setValue(QStringLiteral("rename.extensionCase"), c.extensionCase);
        const RenameActionCoordinator coordinator(preferences);
        kestrum::SessionCullable item = itemWithFiles(QStringLiteral("IMG_1"), c.extensions);
        item.cullable.baseName = c.baseName;

        const auto request = coordinator.makeRenameRequest(item, c.typed);
        ASSERT_EQ(request.has_value(), c.expected.has_value());
        if (!request)
            continue;
        EXPECT_EQ(request->newName, *c.expected);
        EXPECT_EQ(request->ref, item.cullable.ref);
        EXPECT_EQ(request->collisionPolicy, kestrum::NameCollisionPolicy::skip);
    }
}

TEST(RenameActionCoordinatorRequests, NewRefsTakeTheNameTheEndpointResolved)
{
    const kestrum::MediaEndpointID endpoint{QStringLiteral("fs")};
    const kestrum::CullableRef plain{endpoint, QStringLiteral("file:///photos/IMG_1")};
    const kestrum::CullableRef adjusted{endpoint, QStringLiteral("file:///photos/IMG_2")};
    const kestrum::CullableRef notURL{endpoint, QStringLiteral("IMG 3.JPG")};
    const std::vector<kestrum::RenameRequest> requests{
        {plain, QStringLiteral("Sunset"), kestrum::NameCollisionPolicy::appendNumber, {}},
        {adjusted, QStringLiteral("Sunset"), kestrum::NameCollisionPolicy::appendNumber, {}},
        {notURL, QStringLiteral("Sunset"), kestrum::NameCollisionPolicy::appendNumber, {}},
    };
    const std::vector<kestrum::MediaEndpointOperationWarning> warnings{
        {adjusted, kestrum::MediaEndpointOperationWarningReason::adjustedNameForCollision(QStringLiteral("Sunset"),
                                                                                          QStringLiteral("Sunset-1"))},
        {plain, kestrum::MediaEndpointOperationWarningReason::destinationAlreadyExists(QStringLiteral("x.jpg"))},
    };

    const auto renames = RenameActionCoordinator::renamedRefs(requests, warnings);
    EXPECT_EQ(renames.size(), 2);
    EXPECT_EQ(renames.value(plain), (kestrum::CullableRef{endpoint, QStringLiteral("file:///photos/Sunset")}));
    EXPECT_EQ(renames.value(adjusted), (kestrum::CullableRef{endpoint, QStringLiteral("file:///photos/Sunset-1")}));
    EXPECT_FALSE(renames.contains(notURL));
}

TEST(RenameActionCoordinatorRuns, TheRenamedItemIsCarriedOverAndTheSelectionFollowsTheFullView)
{
    struct Case {
        const char* name;
        RenameFullViewFollowUp followUp;
        QStringList selected;
        int reconciled;
    };
    const Case cases[] = {
        {"full view hidden", RenameFullViewFollowUp::fullViewHidden, {"Sunset"}, 0},
        {"full view on the tab", RenameFullViewFollowUp::fullViewShowsTab, {"b"}, 1},
        {"full view on another tab", RenameFullViewFollowUp::fullViewShowsOtherTab, {"b"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenameFolder folder({"a.jpg", "a.xmp", "b.jpg"});
        const kestrum::CullableRef oldRef = folder.ref(QStringLiteral("a"));
        const kestrum::CullableRef bRef = folder.ref(QStringLiteral("b"));
        folder.tab->selectRawRefs({bRef.rawValue}, bRef.rawValue);
        folder.tab->assignPendingBin(QUuid::createUuid(), QUuid::createUuid(), {oldRef});
        RecordedCallbacks recorded;
        std::optional<std::optional<kestrum::MediaEndpointOperationResult>> finished;
        RenameActionCoordinator coordinator;

        coordinator.rename({folder.request(QStringLiteral("a"), QStringLiteral("Sunset"))}, folder.tab,
                           recorded.make(c.followUp),
                           [&](std::optional<kestrum::MediaEndpointOperationResult> result) { finished = result; });
        EXPECT_FALSE(finished) << "the rename runs in the background";
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.has_value(); }, 10000));

        ASSERT_TRUE(finished->has_value());
        EXPECT_EQ((*finished)->succeeded, std::vector<kestrum::CullableRef>{oldRef});
        EXPECT_EQ(folder.files(), (QStringList{"Sunset.jpg", "Sunset.xmp", "b.jpg"}));
        const kestrum::CullableRef newRef = folder.ref(QStringLiteral("Sunset"));
        EXPECT_EQ(newRef.rawValue, QUrl::fromLocalFile(folder.folder.filePath(QStringLiteral("Sunset"))).toString());
        ASSERT_EQ(recorded.replaced.size(), 1u);
        EXPECT_EQ(recorded.replaced[0], std::make_pair(oldRef.rawValue, newRef.rawValue));
        EXPECT_TRUE(folder.tab->pendingBinAssignments().contains(newRef));
        EXPECT_FALSE(folder.tab->pendingBinAssignments().contains(oldRef));
        EXPECT_EQ(folder.selectedBaseNames(), c.selected);
        EXPECT_EQ(recorded.reconciled, c.reconciled);
        EXPECT_TRUE(recorded.errors.isEmpty());
        EXPECT_EQ(folder.tab->browserStore().structuralTransactionDepth(), 0);
        EXPECT_FALSE(folder.tab->browserStore().structuralTransactionRequiresReconciliation());
    }
}

TEST(RenameActionCoordinatorRuns, OneFailedItemAmongSeveralIsReportedOnceAndTheOthersAreRenamed)
{
    RenameFolder folder({"a.jpg", "b.jpg", "c.jpg"});
    RecordedCallbacks recorded;
    std::optional<kestrum::MediaEndpointOperationResult> result;
    bool finished = false;
    RenameActionCoordinator coordinator;

    coordinator.rename({folder.request(QStringLiteral("a"), QStringLiteral("First")),
                        folder.request(QStringLiteral("b"), QString(300, QLatin1Char('x'))),
                        folder.request(QStringLiteral("c"), QStringLiteral("Third"))},
                       folder.tab, recorded.make(RenameFullViewFollowUp::fullViewHidden),
                       [&](std::optional<kestrum::MediaEndpointOperationResult> given) {
                           result = std::move(given);
                           finished = true;
                       });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));

    ASSERT_TRUE(result);
    EXPECT_EQ(result->failed.size(), 1u);
    EXPECT_EQ(recorded.errors, QStringList{"Some selected items could not be renamed."});
    EXPECT_EQ(folder.files(), (QStringList{"First.jpg", "Third.jpg", "b.jpg"}));
    EXPECT_EQ(folder.selectedBaseNames(), (QStringList{"First", "Third"}));
}

TEST(RenameActionCoordinatorRuns, WithoutASessionOrRequestsNothingRuns)
{
    RenameFolder folder({"a.jpg"});
    const auto sessionless = TabContext::create();
    const quint64 generation = folder.tab->browserStore().reconciliationGeneration();
    RecordedCallbacks recorded;
    int finished = 0;
    RenameActionCoordinator coordinator;
    const auto done = [&](std::optional<kestrum::MediaEndpointOperationResult> result) {
        EXPECT_FALSE(result);
        ++finished;
    };

    coordinator.rename({folder.request(QStringLiteral("a"), QStringLiteral("b"))}, sessionless,
                       recorded.make(RenameFullViewFollowUp::fullViewHidden), done);
    coordinator.rename({}, folder.tab, recorded.make(RenameFullViewFollowUp::fullViewHidden), done);
    EXPECT_EQ(finished, 2) << "answered at once";
    EXPECT_EQ(folder.tab->browserStore().reconciliationGeneration(), generation);
    EXPECT_EQ(folder.files(), QStringList{"a.jpg"});
}
