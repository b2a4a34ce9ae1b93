#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QUrl>

#include <functional>

namespace vantrel {

// The multi-line field of the client-selection panel: monospaced, and a
// drop target for files. While a file drag hovers over it the border shows
// the accent colour.
class ClientSelectionTextField : public QPlainTextEdit {
    Q_OBJECT

public:
    // Answers whether the dropped files were taken.
    using DropHandler = std::function<bool(const QList<QUrl>&)>;

    explicit ClientSelectionTextField(QWidget* parent = nullptr);

    void setDropHandler(DropHandler handler) { dropHandler_ = std::move(handler); }
    bool isDropTargeted() const { return isDropTargeted_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropTargeted(bool targeted);

    DropHandler dropHandler_;
    bool isDropTargeted_ = false;
};

} // namespace vantrel
