#include "Kestrum/model/PathText.h"

#include <QDir>
#include <QUrl>

namespace kestrum {

namespace {

QStringView withoutTrailingSlashes(QStringView path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Index of the dot that starts the extension inside `component`, or -1.
qsizetype extensionDot(QStringView component)
{
    const qsizetype dot = component.lastIndexOf(u'.');
    if (dot <= 0 || dot == component.size() - 1)
        return -1;
    return dot;
}

} // namespace

QString lastPathComponent(QStringView path)
{
    const QStringView trimmed = withoutTrailingSlashes(path);
    if (trimmed == u"/")
        return QStringLiteral("/");
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    return trimmed.mid(slash + 1).toString();
}

QString pathExtension(QStringView path)
{
    const QString component = lastPathComponent(path);
    const qsizetype dot = extensionDot(component);
    return dot < 0 ? QString() : component.mid(dot + 1);
}

QString deletingPathExtension(QStringView path)
{
    const QStringView trimmed = withoutTrailingSlashes(path);
    const QString component = lastPathComponent(trimmed);
    const qsizetype dot = extensionDot(component);
    if (dot < 0)
        return trimmed.toString();
    return trimmed.first(trimmed.size() - (component.size() - dot)).toString();
}

std::optional<QString> urlReferencePath(QStringView text)
{
    const QUrl url(text.toString(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url.path(QUrl::FullyDecoded);
}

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

QString standardizedPath(const QString& path)
{
    return QDir::cleanPath(QDir().absoluteFilePath(path));
}

std::optional<QString> localPathFromReferenceText(QStringView rawValue)
{
    if (rawValue.startsWith(u"file:/") && !rawValue.startsWith(u"file://"))
        return rawValue.mid(5).toString();
    return localPathFromFileURLText(rawValue);
}

QString parentPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString childPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace kestrum
