#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vantrel {

// One alert or confirmation: the message in bold, the informative text below
// it, and the buttons from left to right (the first is the default button).
struct AlertRequest {
    enum class Style { informational, warning, critical };

    QString message;
    QString informativeText;
    QStringList buttons;
    Style style = Style::warning;

    friend bool operator==(const AlertRequest&, const AlertRequest&) = default;
};

// Shows alerts and confirmations for the application's logic. The answer
// arrives through the callback with the index of the chosen button in
// `buttons`, or -1 when the alert was dismissed without one; it may arrive
// at once or later, always on the GUI thread. Logic never waits for the
// answer in a nested event loop.
class AlertPresenter {
public:
    using Answer = std::function<void(int buttonIndex)>;

    virtual ~AlertPresenter() = default;
    virtual void present(const AlertRequest& request, Answer answer) = 0;
};

} // namespace vantrel
