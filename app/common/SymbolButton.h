#pragma once

#include <QString>
#include <QToolButton>

namespace vantrel {

// A plain button that shows one symbol in the primary colour at 0.68
// opacity, filling its square, on a circle of "Theme/ChromeHover" while the
// pointer is over it or while its owner asks for the circle (a tab shows it
// while the pointer is anywhere over the tab).
class SymbolButton : public QToolButton {
    Q_OBJECT

public:
    explicit SymbolButton(const QString& symbol, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    void setCircleShown(bool shown);
    // Whether the hover circle is drawn now.
    bool showsCircle() const;
    // The symbol's colour: the window text colour at 0.68 opacity.
    QColor symbolColor() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    bool circleShown_ = false;
    bool isPointerInside_ = false;
};

} // namespace vantrel
