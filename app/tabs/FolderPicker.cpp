#include "app/tabs/FolderPicker.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>

namespace vantrel {

std::optional<ChosenFolder> chooseFolderWithDialog(const FolderPickerRequest& request, QWidget* parent)
{
    QFileDialog dialog(parent, request.message);
    // The check box lives in the dialog, which only Qt's own dialog allows.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, request.prompt);
    auto* subfolders = new QCheckBox(QFileDialog::tr("Include subfolders"), &dialog);
    subfolders->setChecked(request.includesSubfolders);
    if (auto* layout = qobject_cast<QGridLayout*>(dialog.layout()))
        layout->addWidget(subfolders, layout->rowCount(), 0, 1, layout->columnCount());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    return ChosenFolder{dialog.selectedUrls().front(), subfolders->isChecked()};
}

} // namespace vantrel
