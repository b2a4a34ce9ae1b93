#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;

namespace vantrel {

// Covers the workspace while the current tab renames files: it takes every
// click, and once `showsProgress` is on it dims the window and shows
// "Renaming…" with the progress (a bar and "completed/total") or, without
// progress, a busy indicator.
class RenameBlockingOverlay : public QWidget {
    Q_OBJECT

public:
    struct Progress {
        qint64 completed = 0;
        qint64 total = 0;
        friend bool operator==(const Progress&, const Progress&) = default;
    };

    static constexpr int fadeMilliseconds = 150;

    explicit RenameBlockingOverlay(QWidget* parent = nullptr);

    const std::optional<Progress>& progress() const { return progress_; }
    void setProgress(std::optional<Progress> progress);
    bool showsProgress() const { return showsProgress_; }
    void setShowsProgress(bool shows);

    // The card's parts, for inspection.
    QWidget* card() const { return card_; }
    QProgressBar* progressBar() const { return bar_; }
    QLabel* countLabel() const { return countLabel_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateCard();

    std::optional<Progress> progress_;
    bool showsProgress_ = false;
    // How far the backdrop has dimmed, 0…1; fades in when the progress shows.
    QVariantAnimation dimming_;
    double dimmed_ = 0;
    QWidget* card_;
    QProgressBar* bar_;
    QLabel* countLabel_;
};

} // namespace vantrel
