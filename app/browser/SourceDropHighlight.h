#pragma once

#include <QWidget>

namespace vantrel {

// The outline drawn over the browser while a source drag is over it: a
// rounded rectangle inset from every edge, stroked in the accent colour.
// It lets every event through.
class SourceDropHighlight : public QWidget {
    Q_OBJECT

public:
    static constexpr int inset = 4;
    static constexpr int cornerRadius = 8;
    static constexpr int lineWidth = 2;

    explicit SourceDropHighlight(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantrel
