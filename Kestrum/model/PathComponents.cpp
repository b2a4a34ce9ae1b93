#include "Kestrum/model/PathComponents.h"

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

} // namespace kestrum
