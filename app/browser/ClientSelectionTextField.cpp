#include "app/browser/ClientSelectionTextField.h"

#include "app/common/InterfaceFont.h"

#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QMimeData>

namespace vantrel {

namespace {

QList<QUrl> droppedFileUrls(const QMimeData* data)
{
    QList<QUrl> urls;
    if (!data || !data->hasUrls())
        return urls;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            urls.append(url);
    }
    return urls;
}

} // namespace

ClientSelectionTextField::ClientSelectionTextField(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("clientSelectionText"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setInterfaceFontSize(font, 13);
    setFont(font);
    setMinimumHeight(120);
    setMaximumHeight(250);
    setAcceptDrops(true);
    setDropTargeted(false);
}

void ClientSelectionTextField::setDropTargeted(bool targeted)
{
    isDropTargeted_ = targeted;
    setStyleSheet(targeted
                      ? QStringLiteral("QPlainTextEdit { border: 2px solid palette(highlight); border-radius: 6px; "
                                       "padding: 6px; }")
                      : QStringLiteral("QPlainTextEdit { border: 1px solid palette(mid); border-radius: 6px; "
                                       "padding: 6px; }"));
}

void ClientSelectionTextField::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFileUrls(event->mimeData()).isEmpty()) {
        QPlainTextEdit::dragEnterEvent(event);
        return;
    }
    setDropTargeted(true);
    event->acceptProposedAction();
}

void ClientSelectionTextField::dragMoveEvent(QDragMoveEvent* event)
{
    if (droppedFileUrls(event->mimeData()).isEmpty()) {
        QPlainTextEdit::dragMoveEvent(event);
        return;
    }
    event->acceptProposedAction();
}

void ClientSelectionTextField::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTargeted(false);
    QPlainTextEdit::dragLeaveEvent(event);
}

void ClientSelectionTextField::dropEvent(QDropEvent* event)
{
    setDropTargeted(false);
    const QList<QUrl> urls = droppedFileUrls(event->mimeData());
    if (urls.isEmpty()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    if (dropHandler_ && dropHandler_(urls))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace vantrel
