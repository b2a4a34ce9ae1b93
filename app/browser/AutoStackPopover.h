#pragma once

#include "app/browser/AutoStackPopoverModel.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <stop_token>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kestrum {
class MediaSession;
}

namespace vantrel {

class AppState;
class TabContext;

// Turns runs of photos taken close together into stacks in one tab. It
// shows the tab's automatic-stacking settings, computes a proposal whenever
// they change (marking the proposed items in the grid while it is open) and
// on "Create Stacks" writes the stacks through the tab's session, refreshes
// the tab and asks its host to close it. It is plain content: the host
// places it in its popup, or present() makes it a popup of its own.
class AutoStackPopover : public QFrame {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 380;

    AutoStackPopover(AppState& state, std::shared_ptr<TabContext> tab, AutoStackMode mode,
                     std::function<void()> onDismiss, QWidget* parent = nullptr);
    ~AutoStackPopover() override;

    // Opens the popover for the tab as a popup below `anchor` (at the
    // cursor without one); it closes itself when dismissed and is deleted
    // once closed.
    static AutoStackPopover* present(AppState& state, std::shared_ptr<TabContext> tab, AutoStackMode mode,
                                     QWidget* anchor);

    const AutoStackPopoverModel& model() const { return model_; }

    // Computes a new proposal, cancelling the running computation.
    void refreshPreview();
    // Writes the proposal's stacks ("Create Stacks"); the write goes on
    // when the popover closes.
    void createStacks();
    // Removes the grid marks and asks the host to close ("Cancel").
    void cancel();
    // Removes the grid marks.
    void clearTabPreview();

    // Parts, for inspection.
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QWidget* sortNotice() const { return sortNotice_; }
    QWidget* selectionNotice() const { return selectionNotice_; }
    QCheckBox* clearsExistingStacksToggle() const { return clearsToggle_; }
    QComboBox* timeGapPicker() const { return timeGapPicker_; }
    QSpinBox* minimumSizeStepper() const { return minimumSizeStepper_; }
    QLabel* minimumSizeLabel() const { return minimumSizeLabel_; }
    QLabel* minimumSizeCaption() const { return minimumSizeCaption_; }
    QLabel* previewFirstLine() const { return previewFirstLine_; }
    QLabel* previewSecondLine() const { return previewSecondLine_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* createButton() const { return createButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void settingsChanged();
    void updateControls();
    void propose(const std::shared_ptr<kestrum::MediaSession>& session, std::stop_token stop);
    void finishPreview();
    void stopPreview();

    AppState& state_;
    std::shared_ptr<TabContext> tab_;
    std::function<void()> onDismiss_;
    AutoStackPopoverModel model_;
    QString previewKey_;
    std::stop_source previewStop_;

    QWidget* content_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QWidget* sortNotice_ = nullptr;
    QWidget* selectionNotice_ = nullptr;
    QCheckBox* clearsToggle_ = nullptr;
    QComboBox* timeGapPicker_ = nullptr;
    QSpinBox* minimumSizeStepper_ = nullptr;
    QLabel* minimumSizeLabel_ = nullptr;
    QLabel* minimumSizeCaption_ = nullptr;
    QLabel* previewFirstLine_ = nullptr;
    QLabel* previewSecondLine_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* createButton_ = nullptr;
};

} // namespace vantrel
