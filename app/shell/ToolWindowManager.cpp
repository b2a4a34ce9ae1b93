#include "app/shell/ToolWindowManager.h"

#include "app/shell/AboutWindow.h"
#include "app/shell/AppScopedWindowConfiguration.h"
#include "app/state/AppState.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ToolWindowManager", text);
}

// A tool window: its content, and the database opened when it shows where
// its content needs the stores.
class ToolWindow : public QWidget {
public:
    ToolWindow(AppState& state, bool opensDatabase, QWidget* parent)
        : QWidget(parent, Qt::Window), state_(state), opensDatabase_(opensDatabase)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        // Only the first call that finds no database opens it.
        if (opensDatabase_)
            state_.bootstrapPersistenceStore();
    }

private:
    AppState& state_;
    bool opensDatabase_;
};

QWidget* emptyContent(QWidget* parent)
{
    auto* label = new QLabel(tr("Nothing to show here yet."), parent);
    label->setObjectName(QStringLiteral("emptyState"));
    label->setAlignment(Qt::AlignCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

void centre(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window->setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(), screen->availableGeometry()));
}

} // namespace

ToolWindowManager::ToolWindowManager(AppState& state, std::function<void()> showMainWindow, QObject* parent)
    : QObject(parent), state_(state), showMainWindow_(std::move(showMainWindow))
{
}

ToolWindowManager::~ToolWindowManager()
{
    for (const auto& [id, window] : windows_)
        delete window.data();
}

std::optional<ToolWindowDescription> ToolWindowManager::description(WindowID windowID)
{
    const auto tool = [](WindowID id, const char* title, std::optional<QSize> size, bool opensDatabase,
                         const char* autosaveName) {
        return ToolWindowDescription{id, tr(title), size, true, opensDatabase, QString::fromLatin1(autosaveName)};
    };
    switch (windowID) {
    case WindowID::main:
        return std::nullopt;
    case WindowID::about:
        return ToolWindowDescription{WindowID::about, tr("About Vantrel"), std::nullopt, false, false, {}};
    case WindowID::activityLog:
        return tool(windowID, "Activity Log", QSize(1100, 700), false, "ActivityLog");
    case WindowID::binPresets:
        return tool(windowID, "Bin Presets", QSize(920, 680), true, "BinPresets");
    case WindowID::clientSelection: {
        ToolWindowDescription description =
            tool(windowID, "Client Selection", QSize(500, 500), false, "ClientSelection");
        description.isResizable = false;
        return description;
    }
    case WindowID::codeReplacements:
        return tool(windowID, "Code Replacements", QSize(900, 650), true, "CodeReplacements");
    case WindowID::velloset:
        return tool(windowID, "Velloset", QSize(940, 680), true, "Velloset");
    case WindowID::filterPresets:
        return tool(windowID, "Filter Presets", QSize(900, 650), true, "FilterPresets");
    case WindowID::ingest: {
        ToolWindowDescription description = tool(windowID, "Ingest", QSize(980, 720), true, "Ingest");
        description.isResizable = false;
        return description;
    }
    case WindowID::iptcTemplates:
        return tool(windowID, "IPTC Templates", std::nullopt, true, "IPTCTemplates");
    case WindowID::remoteDestinations:
        return tool(windowID, "Remote Servers", QSize(820, 580), true, "RemoteServers");
    case WindowID::savedKeywords:
        return tool(windowID, "Saved Keywords", QSize(480, 560), true, "SavedKeywords");
    case WindowID::sessionVariablePresets:
        return tool(windowID, "Session Variable Presets", std::nullopt, true, "SessionVariablePresets");
    case WindowID::workflows:
        return tool(windowID, "Workflows", QSize(980, 720), true, "Workflows");
    }
    return std::nullopt;
}

void ToolWindowManager::openWindow(const QString& windowID)
{
    if (const std::optional<WindowID> id = kestrum::enumFromString<WindowID>(QStringView(windowID)))
        openWindow(*id);
}

void ToolWindowManager::openWindow(WindowID windowID)
{
    const std::optional<ToolWindowDescription> traits = description(windowID);
    if (!traits) {
        if (showMainWindow_)
            showMainWindow_();
        return;
    }
    QPointer<QWidget>& window = windows_[windowID];
    if (!window)
        window = makeWindow(*traits);
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* ToolWindowManager::window(WindowID windowID) const
{
    const auto found = windows_.find(windowID);
    return found == windows_.end() ? nullptr : found->second.data();
}

void ToolWindowManager::setContentFactory(WindowID windowID, ContentFactory factory)
{
    contentFactories_[windowID] = std::move(factory);
}

QWidget* ToolWindowManager::makeWindow(const ToolWindowDescription& traits)
{
    QWidget* window = nullptr;
    if (traits.id == WindowID::about) {
        window = new AboutWindow(AboutInfo::current(), linkedLibraryNotices(), mainWindow_);
    } else {
        window = new ToolWindow(state_, traits.opensDatabase, mainWindow_);
        window->setObjectName(kestrum::toString(traits.id));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        const auto factory = contentFactories_.find(traits.id);
        layout->addWidget(factory != contentFactories_.end() && factory->second ? factory->second(state_, window)
                                                                                : emptyContent(window));
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(traits.title);
    if (traits.defaultSize)
        window->resize(*traits.defaultSize);
    else
        window->adjustSize();

    bool restored = false;
    if (!traits.frameAutosaveName.isEmpty()) {
        auto* configuration =
            new AppScopedWindowConfiguration(traits.frameAutosaveName, traits.isResizable, state_.preferences());
        restored = configuration->configure(window);
    }
    if (!restored)
        centre(window);
    return window;
}

} // namespace vantrel
