#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace vantrel {

// What the folder picker shows: its default button's title, its message and
// the first state of its "Include subfolders" check box.
struct FolderPickerRequest {
    QString prompt;
    QString message;
    bool includesSubfolders = false;
};

// The chosen folder and whether its subfolders are included.
struct ChosenFolder {
    QUrl url;
    bool includesSubfolders = false;
};

// Asks the user for one folder; none when the user cancelled.
using FolderChooser = std::function<std::optional<ChosenFolder>(const FolderPickerRequest& request)>;

// The application's folder picker: a modal folder dialog (folders only, one
// at a time) with an "Include subfolders" check box, over `parent`.
std::optional<ChosenFolder> chooseFolderWithDialog(const FolderPickerRequest& request, QWidget* parent = nullptr);

} // namespace vantrel
