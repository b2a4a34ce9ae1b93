#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace vantrel::test {

QString fixturePath(const QString& relativePath)
{
    const QString root = qEnvironmentVariable("VANTREL_SOURCE_DIR", QStringLiteral(VANTREL_SOURCE_DIR));
    return QDir(root).filePath(QStringLiteral("tests/fixtures/") + relativePath);
}

TempFolder::TempFolder()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempFolder::write(const QString& name, const QByteArray& contents) const
{
    const QString path = dir_.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write test file");
    return path;
}

ScopedTemporaryDirectory::ScopedTemporaryDirectory() : previous_(qgetenv("TMPDIR"))
{
    qputenv("TMPDIR", folder_.path().toUtf8());
}

ScopedTemporaryDirectory::~ScopedTemporaryDirectory()
{
    if (previous_.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous_);
}

} // namespace vantrel::test
