#include "app/common/MessageBoxAlertPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <vector>

namespace vantrel {

namespace {

QMessageBox::Icon messageBoxIcon(AlertRequest::Style style)
{
    switch (style) {
    case AlertRequest::Style::informational:
        return QMessageBox::Information;
    case AlertRequest::Style::warning:
        return QMessageBox::Warning;
    case AlertRequest::Style::critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::Warning;
}

} // namespace

MessageBoxAlertPresenter::MessageBoxAlertPresenter(std::function<QWidget*()> parentWindow)
    : parentWindow_(std::move(parentWindow))
{
}

void MessageBoxAlertPresenter::present(const AlertRequest& request, Answer answer)
{
    QWidget* parent = parentWindow_ ? parentWindow_() : QApplication::activeWindow();
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(messageBoxIcon(request.style));
    box->setText(request.message);
    box->setInformativeText(request.informativeText);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    auto buttons = std::make_shared<std::vector<QAbstractButton*>>();
    for (int index = 0; index < request.buttons.size(); ++index) {
        const auto role = index == 0                                           ? QMessageBox::AcceptRole
                          : request.buttons.at(index) == QObject::tr("Cancel") ? QMessageBox::RejectRole
                                                                               : QMessageBox::ActionRole;
        QAbstractButton* button = box->addButton(request.buttons.at(index), role);
        buttons->push_back(button);
        if (index == 0)
            box->setDefaultButton(qobject_cast<QPushButton*>(button));
    }
    auto answered = std::make_shared<bool>(false);
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, answered, answer](int) {
        if (*answered)
            return;
        *answered = true;
        const auto found = std::find(buttons->begin(), buttons->end(), box->clickedButton());
        const int index = found == buttons->end() ? -1 : int(found - buttons->begin());
        if (answer)
            answer(index);
    });
    box->open();
}

} // namespace vantrel
