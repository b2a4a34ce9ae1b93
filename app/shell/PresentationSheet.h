#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

namespace vantrel {

// Presents one kind of request value as a window-modal sheet over the
// host's window, keyed by the request's id: a new request replaces the
// sheet on screen, a cleared request closes it, and closing the sheet
// clears the request only while it is still the one shown. The sheet's
// content arrives with its feature; until then it says so.
class PresentationSheet : public QObject {
    Q_OBJECT

public:
    using CurrentID = std::function<std::optional<QUuid>()>;

    PresentationSheet(QWidget* host, QString title, CurrentID currentID, std::function<void()> clear);
    ~PresentationSheet() override;

    // Makes the sheet's content for the request shown; without one the
    // sheet says its content is not available yet.
    using ContentFactory = std::function<QDialog*(QWidget* parent)>;
    void setContentFactory(ContentFactory factory) { contentFactory_ = std::move(factory); }

    // Follows the request: call on every change of it.
    void update();

    // The sheet on screen, if any, and the id of its request.
    QDialog* dialog() const { return dialog_; }
    const std::optional<QUuid>& shownID() const { return shownID_; }

private:
    void closeSilently();

    QWidget* host_;
    QString title_;
    CurrentID currentID_;
    std::function<void()> clear_;
    ContentFactory contentFactory_;
    QPointer<QDialog> dialog_;
    std::optional<QUuid> shownID_;
};

} // namespace vantrel
