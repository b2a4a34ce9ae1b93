#pragma once

#include "app/culling/ApplePhotosRAWDeletionCoordinator.h"
#include "app/shell/AppPresentationState.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vantrel {

class AppState;
class ApplePhotosRAWDeletionViewModel;

// The window-modal sheet that converts photo library RAW+JPEG items into
// JPEG-only items: how many qualify, the run's progress, then its outcome
// with per-item notes. Prepares its view model each time it is shown;
// "Convert" starts the run with the context the sheet builds, "Cancel" and
// "Done" close it.
class ApplePhotosRAWDeletionSheet : public QDialog {
    Q_OBJECT

public:
    using ContextFactory = std::function<ApplePhotosRAWDeletionCoordinator::Context()>;

    ApplePhotosRAWDeletionSheet(ApplePhotosRAWDeletionPresentation presentation, std::shared_ptr<PhotosLibrary> library,
                                ContextFactory makeContext, QWidget* parent = nullptr);
    ~ApplePhotosRAWDeletionSheet() override;

    // The run's context over the application's stores, full view and source
    // sessions; its callbacks hold the state weakly.
    static ApplePhotosRAWDeletionCoordinator::Context makeContext(AppState& state);

    ApplePhotosRAWDeletionViewModel& viewModel() const { return *viewModel_; }
    const ApplePhotosRAWDeletionPresentation& presentation() const { return presentation_; }

    // Closing is refused while the conversion runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void convert();
    void rebuild();
    void rebuildBody();
    void rebuildFooter();

    ApplePhotosRAWDeletionPresentation presentation_;
    std::shared_ptr<PhotosLibrary> library_;
    ContextFactory makeContext_;
    ApplePhotosRAWDeletionViewModel* viewModel_;
    QLabel* title_;
    QWidget* body_ = nullptr;
    QWidget* footer_ = nullptr;
    QVBoxLayout* layout_;
};

} // namespace vantrel
