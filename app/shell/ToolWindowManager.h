#pragma once

#include "app/shell/WindowID.h"
#include "app/shell/WindowOpener.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <map>

#include <functional>
#include <optional>

namespace vantrel {

class AppState;

// A tool window's fixed traits: title, first size, whether the user may
// resize it, whether showing it opens the database, and the name its frame
// is saved under (none for the About window, which is not a panel).
struct ToolWindowDescription {
    WindowID id;
    QString title;
    std::optional<QSize> defaultSize;
    bool isResizable = true;
    bool opensDatabase = false;
    QString frameAutosaveName;
};

// The open-window action of the application: shows the main window or a
// tool window by id. Each tool window exists at most once; opening an open
// one brings it to the front. A window is built when it opens, centred the
// first time and then at its saved frame, and discarded when it closes.
// Content comes from the factory registered for its id; without one the
// window says that there is nothing to show yet.
class ToolWindowManager : public QObject, public WindowOpener {
    Q_OBJECT

public:
    using ContentFactory = std::function<QWidget*(AppState& state, QWidget* parent)>;

    ToolWindowManager(AppState& state, std::function<void()> showMainWindow, QObject* parent = nullptr);
    ~ToolWindowManager() override;

    void openWindow(const QString& windowID) override;
    void openWindow(WindowID windowID);

    // The open window of that id, or null.
    QWidget* window(WindowID windowID) const;
    // Tool windows float above this window.
    void setMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }
    void setContentFactory(WindowID windowID, ContentFactory factory);

    // The traits of every tool window, by id; none for "main".
    static std::optional<ToolWindowDescription> description(WindowID windowID);

private:
    QWidget* makeWindow(const ToolWindowDescription& description);

    AppState& state_;
    std::function<void()> showMainWindow_;
    QPointer<QWidget> mainWindow_;
    std::map<WindowID, QPointer<QWidget>> windows_;
    std::map<WindowID, ContentFactory> contentFactories_;
};

} // namespace vantrel
