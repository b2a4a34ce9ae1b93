#include "Kestrum/model/FileURLText.h"

#include <QDir>
#include <QUrl>

namespace kestrum {

QString fileURLText(const QString& absolutePath, bool isDirectory)
{
    QString path = QDir::cleanPath(absolutePath);
    if (isDirectory && !path.endsWith(u'/'))
        path += u'/';
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

std::optional<QString> localPathFromFileURLText(QStringView text)
{
    const QUrl url(text.toString(), QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    QString path = url.toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace kestrum
