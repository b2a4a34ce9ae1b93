#include "app/shell/PresentationSheet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace vantrel {

PresentationSheet::PresentationSheet(QWidget* host, QString title, CurrentID currentID, std::function<void()> clear)
    : QObject(host), host_(host), title_(std::move(title)), currentID_(std::move(currentID)), clear_(std::move(clear))
{
}

PresentationSheet::~PresentationSheet()
{
    closeSilently();
}

void PresentationSheet::update()
{
    const std::optional<QUuid> id = currentID_();
    if (id == shownID_ && (dialog_ || !id))
        return;
    closeSilently();
    if (!id)
        return;
    QDialog* dialog = contentFactory_ ? contentFactory_(host_->window()) : nullptr;
    if (!dialog) {
        dialog = new QDialog(host_->window());
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(new QLabel(tr("This sheet is not available yet."), dialog));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        layout->addWidget(buttons);
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title_);
    const QUuid shown = *id;
    connect(dialog, &QDialog::finished, this, [this, dialog, shown] {
        if (dialog_ != dialog)
            return;
        dialog_ = nullptr;
        shownID_.reset();
        if (currentID_() == shown)
            clear_();
    });
    dialog_ = dialog;
    shownID_ = id;
    dialog->open();
}

void PresentationSheet::closeSilently()
{
    shownID_.reset();
    if (QDialog* dialog = dialog_.data()) {
        dialog_ = nullptr;
        dialog->close();
    }
}

} // namespace vantrel
