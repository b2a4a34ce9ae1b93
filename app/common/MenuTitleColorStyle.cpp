#include "app/common/MenuTitleColorStyle.h"

#include <QApplication>
#include <QStyleOptionMenuItem>

namespace vantrel {

MenuTitleColorStyle::MenuTitleColorStyle(QObject* owner) : QProxyStyle(QApplication::style()->name())
{
    setParent(owner);
}

void MenuTitleColorStyle::setTitleColor(const QString& title, const QColor& color)
{
    colors_.insert(title, color);
}

QColor MenuTitleColorStyle::titleColor(const QString& title) const
{
    return colors_.value(title);
}

void MenuTitleColorStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || item->state.testFlag(State_Selected) ||
        !item->state.testFlag(State_Enabled)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The option's text carries the shortcut after a tab.
    const QColor color = titleColor(item->text.section(QLatin1Char('\t'), 0, 0));
    if (!color.isValid()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem tinted(*item);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            tinted.palette.setColor(group, role, color);
    }
    QProxyStyle::drawControl(element, &tinted, painter, widget);
}

} // namespace vantrel
