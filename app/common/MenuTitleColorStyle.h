#pragma once

#include <QColor>
#include <QHash>
#include <QProxyStyle>
#include <QString>

namespace vantrel {

// The application's style for one menu, drawing chosen item titles in a
// colour of their own (star ratings in the rating colour) while the item
// is not highlighted. Set on the menu with QWidget::setStyle; the menu owns
// it.
class MenuTitleColorStyle : public QProxyStyle {
public:
    explicit MenuTitleColorStyle(QObject* owner);

    void setTitleColor(const QString& title, const QColor& color);
    // The colour of a title; invalid for a title drawn as usual.
    QColor titleColor(const QString& title) const;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    QHash<QString, QColor> colors_;
};

} // namespace vantrel
