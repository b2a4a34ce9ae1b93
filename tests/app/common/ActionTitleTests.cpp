#include "app/common/ActionTitle.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(ActionTitle, AnAmpersandIsShownAsItself)
{
    struct Case {
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"Find & Replace IPTC…", "Find && Replace IPTC…"},
        {"&Start", "&&Start"},
        {"Smith && Co", "Smith &&&& Co"},
        {"End &", "End &&"},
        {"No Templates", "No Templates"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString title = vantrel::actionTitle(QString::fromUtf8(c.text));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        // Qt's own reading finds no mnemonic in the title.
        QAction action(title);
        EXPECT_TRUE(action.shortcut().isEmpty());
        QPushButton button(title);
        EXPECT_TRUE(button.shortcut().isEmpty()) << button.shortcut().toString().toStdString();
    }
}
