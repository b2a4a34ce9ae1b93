#include "Kestrum/filesystem/FilesystemFinderLabel.h"

#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/FinderLabelError.h"

#include <QUrl>

#include <system_error>

namespace kestrum {

void setFileFinderLabel(FinderLabel label, const QString& path)
{
    try {
        applyFinderLabel(label, QUrl::fromLocalFile(path));
    } catch (const FinderLabelError& error) {
        if (error.errorNumber == 0)
            throw;
        throw std::system_error(error.errorNumber, std::generic_category(), error.message().toStdString());
    }
}

} // namespace kestrum
