#pragma once

#include "app/common/AlertPresenter.h"

#include <functional>

class QWidget;

namespace vantrel {

// Presents alerts as window-modal message boxes opened with open() over the
// window that `parentWindow` names (the active window when none is given,
// or an application-modal box when there is no window at all).
class MessageBoxAlertPresenter final : public AlertPresenter {
public:
    explicit MessageBoxAlertPresenter(std::function<QWidget*()> parentWindow = {});

    void present(const AlertRequest& request, Answer answer) override;

private:
    std::function<QWidget*()> parentWindow_;
};

} // namespace vantrel
