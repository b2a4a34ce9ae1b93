#pragma once

#include <QByteArray>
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

// Points the process's temporary directory (TMPDIR) at a folder of the test's
// own for its lifetime, so files other tests leave in the shared one never
// show up in what a test counts.
class ScopedTemporaryDirectory {
public:
    ScopedTemporaryDirectory();
    ~ScopedTemporaryDirectory();
    ScopedTemporaryDirectory(const ScopedTemporaryDirectory&) = delete;
    ScopedTemporaryDirectory& operator=(const ScopedTemporaryDirectory&) = delete;

    QString path() const { return folder_.path(); }

private:
    TempFolder folder_;
    QByteArray previous_;
};

} // namespace vantrel::test
