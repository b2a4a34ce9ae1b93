#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// Turns a tool window into a floating panel of the application: it stays
// above the main window, hides while the application is inactive and shows
// again when it becomes active, and keeps its frame under an autosave name
// in the preferences. Configures one window, once; a child of that window.
class AppScopedWindowConfiguration : public QObject {
    Q_OBJECT

public:
    AppScopedWindowConfiguration(QString frameAutosaveName, bool isResizable,
                                 std::shared_ptr<kestrum::Preferences> preferences);

    // Configures `window` unless a window configured earlier is still alive.
    // Restores the saved frame; answers whether there was one.
    bool configure(QWidget* window);

    QWidget* window() const { return window_.data(); }
    const QString& frameAutosaveName() const { return frameAutosaveName_; }
    // The preference key the frame is saved under.
    static QString frameKey(const QString& frameAutosaveName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveFrame();
    void applicationStateChanged(Qt::ApplicationState state);

    QString frameAutosaveName_;
    bool isResizable_;
    std::shared_ptr<kestrum::Preferences> preferences_;
    QPointer<QWidget> window_;
    bool isHiddenForDeactivation_ = false;
};

} // namespace vantrel
