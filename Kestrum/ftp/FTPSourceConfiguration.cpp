#include "Kestrum/ftp/FTPSourceConfiguration.h"

#include "Kestrum/ftp/FTPSourceConfigurationError.h"

#include <QStringList>

namespace kestrum {

namespace {

bool rootPathIsControl(QChar character)
{
    const auto category = character.category();
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

bool rootPathIsTrimmed(QChar character)
{
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

bool rootPathComponentIsValid(const QString& component)
{
    if (component.isEmpty() || component == u"." || component == u"..")
        return false;
    for (QChar character : component) {
        if (character == u'/' || character == u'\\' || character == QChar(0) || character == u'\r' ||
            character == u'\n')
            return false;
    }
    return true;
}

} // namespace

QString FTPSourceConfiguration::normalizeRootPath(const QString& path)
{
    const auto refuse = [] { return FTPSourceConfigurationError(FTPSourceConfigurationError::Kind::invalidRootPath); };
    for (QChar character : path) {
        if (rootPathIsControl(character))
            throw refuse();
    }
    qsizetype begin = 0;
    qsizetype end = path.size();
    while (begin < end && rootPathIsTrimmed(path[begin]))
        ++begin;
    while (end > begin && rootPathIsTrimmed(path[end - 1]))
        --end;
    QString text = path.mid(begin, end - begin);
    if (!text.startsWith(u'/'))
        text.prepend(u'/');
    while (text.size() > 1 && text.endsWith(u'/'))
        text.chop(1);
    if (text == u"/")
        return text;
    const QStringList components = text.mid(1).split(u'/');
    for (const QString& component : components) {
        if (!rootPathComponentIsValid(component))
            throw refuse();
    }
    return u'/' + components.join(u'/');
}

} // namespace kestrum
