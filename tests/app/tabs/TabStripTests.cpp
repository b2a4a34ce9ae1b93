#include "Kestrum/core/Json.h"
#include "app/common/ThemeColor.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabReorderDropZone.h"
#include "app/tabs/TabReorderPayload.h"
#include "app/tabs/TabStrip.h"
#include "app/tabs/TabStripItem.h"
#include "tests/app/support/AppStateFixture.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;

namespace {

// Delivers a drop of `mimeData` on `target` as the window system would.
bool deliverTabStripDrop(QWidget* target, QMimeData* mimeData, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF centre = QRectF(target->rect()).center();
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction | Qt::MoveAction, mimeData, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(centre, Qt::CopyAction | Qt::MoveAction, mimeData, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

QMimeData* folderMimeData(const QString& path)
{
    auto* mimeData = new QMimeData;
    mimeData->setUrls({QUrl::fromLocalFile(path)});
    return mimeData;
}

} // namespace

TEST(TabStrip, ShowsEachTabWithItsIconTitleAndLocation)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    TabManager& tabs = state.tabManager();
    const auto folder = tabs.addTab();
    folder->setSourceSelection(makeFolderSelection(QUrl::fromLocalFile("/photos/./Shoot"), std::nullopt, false));
    const auto network = tabs.addTab();
    MediaSourceSelection share = makeFolderSelection(QUrl::fromLocalFile("/mnt/share"), std::nullopt, false);
    share.id = QStringLiteral("network:1:/mnt/share:recursive=false");
    network->setSourceSelection(share);
    const auto ftp = tabs.addTab();
    ftp->setSourceSelection(
        makeFTPFolderSelection(QUuid::createUuid(), "Server", "/", "/in", FTPSourceOpenMode::browseAndWatch, false));
    const auto camera = tabs.addTab();
    camera->setSourceSelection(makeCameraSelection(ConnectedCamera{"c1", "Cam", "camera", nullptr}));
    tabs.setSelectedTabID(folder->id());
    TabStrip strip(state);
    strip.resize(900, TabStrip::stripHeight);
    strip.show();

    ASSERT_EQ(strip.items().size(), 5u);
    ASSERT_EQ(strip.dropZones().size(), 6u);
    struct Case {
        std::size_t index;
        QString title;
        std::optional<QString> asset;
        QString location;
    };
    const Case cases[] = {
        {0, "Untitled", std::nullopt, "Untitled"},
        {1, "Shoot", "Icon-Folder", "/photos/Shoot"},
        {2, "share", "Icon-NAS", "/mnt/share"},
        {3, ftp->sourceSelection()->title, "Icon-FTP", "/in"},
        {4, "Cam", std::nullopt, camera->sourceSelection()->displayPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const TabStripItem* item = strip.items()[c.index];
        EXPECT_EQ(item->titleText(), c.title);
        EXPECT_EQ(TabStripItem::sourceIconAssetName(*item->tab(), false), c.asset);
        EXPECT_EQ(item->toolTip(), c.location);
        // The close button shows on the current tab only while not hovered.
        EXPECT_EQ(item->closeButton()->isVisible(), c.index == 1);
    }
    EXPECT_EQ(strip.items()[0]->iconName(), QStringLiteral("list-add"));
    EXPECT_EQ(strip.items()[4]->iconName(), QStringLiteral("camera-photo"));
    EXPECT_EQ(TabStripItem::sourceIconAssetName(*folder, true), QStringLiteral("Icon-NAS"));
    EXPECT_EQ(strip.newTabButton()->toolTip(), QStringLiteral("New Tab"));

    // Clicking selects, the new-tab button adds, closing removes.
    QTest::mouseClick(strip.items()[2], Qt::LeftButton);
    EXPECT_EQ(tabs.selectedTabID(), network->id());
    strip.newTabButton()->click();
    EXPECT_EQ(tabs.tabs().size(), 6u);
    ASSERT_EQ(strip.items().size(), 6u);
    EXPECT_EQ(strip.items()[5]->tab(), tabs.currentTab());
    strip.items()[5]->closeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tabs.tabs().size(), 5u);
}

TEST(TabStrip, HundredsOfRestoredTabsAreLaidOutInOnePass)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    TabStrip strip(state);
    strip.resize(900, TabStrip::stripHeight);
    strip.show();
    constexpr std::size_t count = 400;
    std::vector<std::shared_ptr<TabContext>> restored;
    for (std::size_t i = 0; i < count; ++i) {
        TabContext::Options options;
        options.sourceSelection =
            makeFolderSelection(QUrl::fromLocalFile(QStringLiteral("/photos/%1").arg(i)), std::nullopt, false);
        restored.push_back(TabContext::create(std::move(options)));
    }
    // Every pass over the strip moves the tabs after the one that changed:
    // laying it out once per tab moves them some count² / 2 times.
    struct MoveCounter : QObject {
        int moves = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Move && qobject_cast<TabStripItem*>(watched))
                ++moves;
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    QElapsedTimer timer;
    timer.start();
    state.tabManager().restoreTabs(std::move(restored), 200);
    QCoreApplication::processEvents();
    const qint64 elapsed = timer.elapsed();
    qApp->removeEventFilter(&counter);

    ASSERT_EQ(strip.items().size(), count);
    for (const TabStripItem* item : strip.items())
        ASSERT_TRUE(item->isVisible());
    EXPECT_GT(strip.items()[1]->x(), strip.items()[0]->x());
    EXPECT_LE(counter.moves, int(5 * count));
    // Some tens of milliseconds here; laid out once per tab, seconds.
    EXPECT_LT(elapsed, 10000);
}

TEST(TabStrip, TabsDroppedIntoAGapMoveThere)
{
    struct Case {
        int tab;
        int gap;
        QString expected;
    };
    const Case cases[] = {{0, 2, "BAC"}, {0, 3, "BCA"}, {2, 0, "CAB"}, {0, 0, "ABC"}, {0, 1, "ABC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 into %2").arg(c.tab).arg(c.gap).toStdString());
        AppStateFixture fixture;
        TabManager& tabs = fixture.state().tabManager();
        const std::vector<std::shared_ptr<TabContext>> original{tabs.tabs()[0], tabs.addTab(), tabs.addTab()};
        const QUuid selected = tabs.currentTab()->id();
        TabStrip strip(fixture.state());
        QMimeData* payload = TabReorderPayload{original[size_t(c.tab)]->id()}.makeMimeData();
        EXPECT_TRUE(deliverTabStripDrop(strip.dropZones()[size_t(c.gap)], payload));
        delete payload;
        QString order;
        for (const auto& tab : tabs.tabs())
            order += QChar(u'A' + int(std::find(original.begin(), original.end(), tab) - original.begin()));
        EXPECT_EQ(order, c.expected);
        EXPECT_EQ(tabs.selectedTabID(), selected);
        EXPECT_FALSE(strip.reorderTargetOffset());
    }

    // The payload is {"tabID": …}; the gaps take nothing else, the tabs and
    // the new-tab button do not take it.
    const QUuid id = QUuid::createUuid();
    const kestrum::Json json = kestrum::Json::parse(TabReorderPayload{id}.encoded().toStdString());
    EXPECT_EQ(json.size(), 1u);
    EXPECT_EQ(TabReorderPayload::decoded(TabReorderPayload{id}.encoded()), TabReorderPayload{id});
    AppStateFixture fixture;
    TabStrip strip(fixture.state());
    std::unique_ptr<QMimeData> folder(folderMimeData(QDir::tempPath()));
    EXPECT_FALSE(deliverTabStripDrop(strip.dropZones()[0], folder.get()));
    std::unique_ptr<QMimeData> payload(TabReorderPayload{id}.makeMimeData());
    EXPECT_FALSE(deliverTabStripDrop(strip.items()[0], payload.get()));
    EXPECT_FALSE(deliverTabStripDrop(strip.newTabButton(), payload.get()));
    EXPECT_TRUE(deliverTabStripDrop(strip.dropZones()[0], payload.get())); // unknown id: accepted, nothing moves
    EXPECT_EQ(fixture.state().tabManager().tabs().size(), 1u);
}

TEST(TabStrip, DroppedFoldersOpenWithSubfoldersWhileAltIsHeld)
{
    vantrel::test::TempFolder disk;
    QDir(disk.path()).mkpath("Card/DCIM");
    const QString dcim = disk.path() + "/Card/DCIM";
    disk.write("Card/DCIM/IMG_1.JPG", "x");
    struct Case {
        const char* name;
        bool onNewTabButton;
        QString dropped;
        Qt::KeyboardModifiers modifiers;
        bool inNewTab;
        QString idEnd;
    };
    const Case cases[] = {
        {"folder on new tab, Alt", true, dcim, Qt::AltModifier, true, ":recursive=true"},
        {"folder on new tab", true, dcim, Qt::NoModifier, true, ":recursive=false"},
        {"file on a tab, Alt", false, dcim + "/IMG_1.JPG", Qt::AltModifier, false, ":recursive=true"},
        {"folder on a tab", false, dcim, Qt::NoModifier, false, ":recursive=false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateFixture fixture;
        TabManager& tabs = fixture.state().tabManager();
        tabs.addTab();
        TabStrip strip(fixture.state());
        std::unique_ptr<QMimeData> mimeData(folderMimeData(c.dropped));
        QWidget* target = c.onNewTabButton ? static_cast<QWidget*>(strip.newTabButton()) : strip.items()[0];
        EXPECT_TRUE(deliverTabStripDrop(target, mimeData.get(), c.modifiers));
        ASSERT_EQ(fixture.sourceSessions->openings.size(), 1u);
        const auto& opening = fixture.sourceSessions->openings[0];
        EXPECT_EQ(opening.inNewTab, c.inNewTab);
        EXPECT_EQ(opening.selection.id, "filesystem:" + dcim + c.idEnd);
        EXPECT_EQ(opening.selection.title, QStringLiteral("DCIM"));
        const auto& folder = std::get<MediaSourceSelection::Filesystem>(opening.selection.source);
        EXPECT_EQ(folder.securityScopedRoot->accessMode(), kestrum::ScopedURL::AccessMode::direct);
        EXPECT_TRUE(folder.securityScopedRoot->bookmarkData());
        EXPECT_FALSE(strip.isNewTabDropTargeted());
    }
}

TEST(TabStrip, TheIPTCNavigationHookDecidesOnSelectingAndOnClosingTheCurrentTab)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    TabManager& tabs = state.tabManager();
    const auto first = tabs.tabs()[0];
    const auto second = tabs.addTab();
    const auto third = tabs.addTab();
    std::vector<std::function<void()>> held;
    state.setIPTCNavigationHandler([&](std::function<void()> proceed) {
        held.push_back(std::move(proceed));
        return false;
    });
    TabStrip strip(state);
    strip.show();
    QTest::mouseClick(strip.items()[0], Qt::LeftButton);
    EXPECT_EQ(tabs.currentTab(), third);
    ASSERT_EQ(held.size(), 1u);
    held[0]();
    EXPECT_EQ(tabs.currentTab(), first);

    // A background tab closes at once; the current one through the hook.
    strip.items()[1]->closeButton()->click();
    EXPECT_EQ(tabs.tabs().size(), 2u);
    EXPECT_EQ(held.size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    strip.items()[0]->closeButton()->click();
    EXPECT_EQ(tabs.tabs().size(), 2u);
    ASSERT_EQ(held.size(), 2u);
    held[1]();
    EXPECT_EQ(tabs.tabs().size(), 1u);
    EXPECT_EQ(tabs.currentTab(), third);
    (void)second;
}

namespace {

// `over` laid over `under` at its own alpha.
QColor tabStripComposite(const QColor& under, const QColor& over)
{
    const double a = over.alphaF();
    return QColor::fromRgbF(float(under.redF() * (1 - a) + over.redF() * a),
                            float(under.greenF() * (1 - a) + over.greenF() * a),
                            float(under.blueF() * (1 - a) + over.blueF() * a));
}

bool tabStripColoursNear(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

// The current tab is filled with the active chrome colour, a tab under the
// pointer with the hover colour, any other tab not at all; the close
// button is a muted cross with a hover circle, never a red disc.
TEST(TabStrip, CurrentAndHoveredTabsShowTheirChromeColours)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    TabManager& tabs = state.tabManager();
    tabs.addTab();
    const auto current = tabs.addTab();
    tabs.addTab();
    tabs.setSelectedTabID(current->id());
    TabStrip strip(state);
    strip.resize(900, TabStrip::stripHeight);
    strip.show();
    std::vector<TabStripItem*> others;
    TabStripItem* active = nullptr;
    for (TabStripItem* item : strip.items())
        (item->tab() == current ? active : others.emplace_back()) = item;
    ASSERT_TRUE(active && active->isActive());
    ASSERT_GE(others.size(), 2u);
    TabStripItem* idle = others[0];
    TabStripItem* hovered = others[1];
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(hovered, &enter);
    ASSERT_TRUE(hovered->isHovered());

    const QImage image = strip.grab().toImage();
    const auto fillOf = [&](const TabStripItem* item) {
        return image.pixelColor(item->mapTo(&strip, QPoint(4, item->height() / 2)));
    };
    const QColor ground = fillOf(idle);
    const QPalette& palette = active->palette();
    EXPECT_TRUE(
        tabStripColoursNear(fillOf(active), tabStripComposite(ground, themeColor(u"Theme/ChromeActive", palette))))
        << fillOf(active).name().toStdString() << " on " << ground.name().toStdString();
    EXPECT_TRUE(
        tabStripColoursNear(fillOf(hovered), tabStripComposite(ground, themeColor(u"Theme/ChromeHover", palette))))
        << fillOf(hovered).name().toStdString();
    EXPECT_NE(fillOf(active), ground);
    EXPECT_NE(fillOf(hovered), ground);
    EXPECT_NE(fillOf(hovered), fillOf(active));

    for (const TabStripItem* item : {active, hovered}) {
        SCOPED_TRACE(item == active ? "current" : "hovered");
        ASSERT_TRUE(item->closeButton()->isVisible());
        const QRect button(item->closeButton()->mapTo(&strip, QPoint()), item->closeButton()->size());
        int red = 0;
        for (int y = button.top(); y <= button.bottom(); ++y) {
            for (int x = button.left(); x <= button.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                red += pixel.red() > pixel.green() + 60 && pixel.red() > pixel.blue() + 60;
            }
        }
        EXPECT_EQ(red, 0) << "the close button draws no red";
        // Left of the cross, inside the button's circle.
        const QColor circleSide = image.pixelColor(button.left() + 2, button.center().y());
        if (item == hovered)
            EXPECT_NE(circleSide, fillOf(item)) << "the hover circle shows on a hovered tab";
        else
            EXPECT_EQ(circleSide, fillOf(item)) << "no circle while the pointer is elsewhere";
        const QColor cross = image.pixelColor(button.center());
        EXPECT_LT(cross.lightness(), fillOf(item).lightness()) << "the cross is drawn in the text colour";
    }
    EXPECT_EQ(active->closeButton()->symbol(), "xmark");
}
