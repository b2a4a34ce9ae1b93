#pragma once

#include <QFrame>
#include <QTimer>
#include <QUuid>

class QLabel;

namespace vantrel {

class AppPresentationState;

// The banner showing the pending ingest completion notice. Closing it
// clears the notice; after its display time it clears the notice only
// while that is still the one it shows.
class IngestCompletionNotification : public QFrame {
    Q_OBJECT

public:
    static constexpr int displayMilliseconds = 8000;
    static constexpr int margin = 12;

    explicit IngestCompletionNotification(AppPresentationState& requests, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return message_; }
    // Keeps the banner at the top trailing corner of its parent.
    void placeInParent();

private:
    void follow();

    AppPresentationState& requests_;
    QLabel* message_;
    QTimer timer_;
    QUuid shownID_;
};

} // namespace vantrel
