#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vantrel::test {

// The path of a file under tests/fixtures.
QString fixturePath(const QString& relativePath);

// A temporary folder removed at the end of the test.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Writes `contents` to `name` (creating parent folders) and returns its path.
    QString write(const QString& name, const QByteArray& contents) const;

private:
    QTemporaryDir dir_;
};

} // namespace vantrel::test
