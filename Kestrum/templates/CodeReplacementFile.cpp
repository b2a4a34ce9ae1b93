#include "Kestrum/templates/CodeReplacementFile.h"

#include "Kestrum/model/ScopedResourceAccess.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/model/ScopedURLBookmarkError.h"
#include "Kestrum/templates/CodeReplacementFileReadError.h"
#include "Kestrum/templates/TemplatePattern.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kestrum {

namespace {

QByteArray readWholeFile(const QUrl& url)
{
    using Kind = CodeReplacementFileReadError::Kind;
    if (!url.isLocalFile())
        throw CodeReplacementFileReadError(Kind::notLocalFile, url.toString());
    const QString path = url.toLocalFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QFileInfo info(path);
        if (!info.exists())
            throw CodeReplacementFileReadError(Kind::fileNotFound, path);
        if (file.error() == QFileDevice::OpenError && !info.isDir() && !info.isReadable())
            throw CodeReplacementFileReadError(Kind::permissionDenied, path);
        throw CodeReplacementFileReadError(Kind::readFailed, path, file.errorString());
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw CodeReplacementFileReadError(Kind::readFailed, path, file.errorString());
    return data;
}

// UTF-8 when the bytes are valid UTF-8, else ISO Latin 1 (which reads any
// bytes).
QString decodeTableText(const QByteArray& data)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(data);
}

// The last path component without its extension: "a.b.tsv" gives "a.b".
QString nameWithoutExtension(const QUrl& url)
{
    const QString fileName = url.fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.first(dot) : fileName;
}

} // namespace

CodeReplacementFile CodeReplacementFile::load(const QUrl& url, bool isEnabled)
{
    CodeReplacementFile file;
    file.id = QUuid::createUuid();
    file.url = url;
    try {
        file.bookmarkData = ScopedURL::makeBookmarkData(url, ScopedURL::AccessMode::securityScoped);
    } catch (const ScopedURLBookmarkError&) {
        // Without a bookmark the stored URL is used.
    }
    file.isEnabled = isEnabled;
    file.table = CodeReplacementTable::parse(nameWithoutExtension(url), decodeTableText(readWholeFile(url)));
    return file;
}

QUrl CodeReplacementFile::resolvedURL() const
{
    if (!bookmarkData)
        return url;
    try {
        return ScopedURL::resolvingBookmark(*bookmarkData, ScopedURL::AccessMode::securityScoped)->url();
    } catch (const ScopedURLBookmarkError&) {
        return url;
    }
}

CodeReplacementFile CodeReplacementFile::reloaded() const
{
    const QUrl location = resolvedURL();
    const auto access = ScopedResourceAccess::system();
    const bool granted = access->startAccessing(location);
    struct StopOnExit {
        const ScopedResourceAccess& access;
        const QUrl& location;
        bool granted;
        ~StopOnExit()
        {
            if (granted)
                access.stopAccessing(location);
        }
    } stop{*access, location, granted};

    CodeReplacementFile file = *this;
    file.table = CodeReplacementTable::parse(nameWithoutExtension(location), decodeTableText(readWholeFile(location)));
    file.parseErrors.clear();
    return file;
}

QString CodeReplacementFile::displayName() const
{
    return nameWithoutExtension(url);
}

std::optional<QString> CodeReplacementFile::inlinePattern(const QString& delimiter)
{
    if (delimiter.isEmpty())
        return std::nullopt;
    const QString e = TemplatePattern::escaped(delimiter);
    return e + QStringLiteral("((?:(?!") + e + QStringLiteral("|#).)+?)") + QStringLiteral(R"((?:#(\d+))?)") + e;
}

} // namespace kestrum
