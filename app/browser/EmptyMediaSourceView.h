#pragma once

#include <QWidget>

class QPushButton;

namespace vantrel {

class AppState;
class ContentUnavailablePanel;

// What a tab without a source shows: "No Photos Loaded", how to load a
// folder, and a button that asks for one (with its subfolders while Alt is
// held at the click).
class EmptyMediaSourceView : public QWidget {
    Q_OBJECT

public:
    explicit EmptyMediaSourceView(AppState& state, QWidget* parent = nullptr);

    ContentUnavailablePanel* panel() const { return panel_; }
    QPushButton* chooseFolderButton() const { return chooseFolderButton_; }

    // Asks for a folder and opens it in the current tab; the request starts
    // after the click has been handled.
    void chooseFolder(bool includesSubfolders);

private:
    AppState& state_;
    ContentUnavailablePanel* panel_;
    QPushButton* chooseFolderButton_;
};

// The hint under a folder button, in a small, faint caption.
QWidget* makeSubfolderHint(QWidget* parent);
// Whether Alt is held now (the subfolder choice of a folder button).
bool isSubfolderModifierHeld();

} // namespace vantrel
