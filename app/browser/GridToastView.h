#pragma once

#include "app/tabs/GridToast.h"

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace vantrel {

// The tab's transient message over the bottom edge of the browser: an
// orange undo symbol and the message in a shadowed capsule. A toast slides
// in from the bottom edge while fading in, and out the same way; a toast
// with a new id replacing the shown one enters anew. It has no controls
// and lets every click through.
class GridToastView : public QWidget {
    Q_OBJECT

public:
    static constexpr int animationMilliseconds = 150;
    static constexpr int bottomMargin = 12;

    explicit GridToastView(QWidget* parent = nullptr);

    // Shows, replaces or removes the toast.
    void setToast(const std::optional<GridToast>& toast);
    const std::optional<GridToast>& toast() const { return toast_; }
    // The message drawn now (kept while the last toast slides out).
    const QString& shownMessage() const { return shownMessage_; }
    // How far the toast has come in: 0 out of view, 1 in place.
    double presence() const { return presence_; }
    bool isAnimating() const { return animation_.state() == QAbstractAnimation::Running; }

    // Places the toast over `area` (the browser's rectangle in the parent).
    void placeIn(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize capsuleSize() const;
    void applyGeometry();
    void animateTo(double target);

    std::optional<GridToast> toast_;
    QString shownMessage_;
    QRect area_;
    double presence_ = 0;
    QVariantAnimation animation_;
};

} // namespace vantrel
