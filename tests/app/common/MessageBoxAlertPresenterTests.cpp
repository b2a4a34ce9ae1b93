#include "app/common/MessageBoxAlertPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

QMessageBox* openMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

TEST(MessageBoxAlertPresenter, ShowsAWindowModalBoxAndAnswersWithTheClickedButton)
{
    QMainWindow window;
    window.show();
    MessageBoxAlertPresenter presenter([&] { return &window; });
    std::optional<int> answer;
    presenter.present(
        {QStringLiteral("2 pending Bin assignments"),
         QStringLiteral("Informative"),
         {QStringLiteral("Review Transfers"), QStringLiteral("Discard and Quit"), QStringLiteral("Cancel")},
         AlertRequest::Style::warning},
        [&](int button) { answer = button; });
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = openMessageBox()) != nullptr; }, 2000));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), "2 pending Bin assignments");
    EXPECT_EQ(box->informativeText(), "Informative");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_FALSE(answer) << "the answer waits for the user";

    QAbstractButton* discard = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == "Discard and Quit")
            discard = button;
    }
    ASSERT_NE(discard, nullptr);
    discard->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 2000));
    EXPECT_EQ(*answer, 1);
}
