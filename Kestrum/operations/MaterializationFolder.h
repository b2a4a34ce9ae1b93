#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace kestrum {

// The folder of its own that one materialization downloads into: the text
// of a new random UUID (upper case) below a root folder. Describes the
// folder only; creating and removing it are explicit.
class MaterializationFolder {
public:
    // A new name below `rootURL`, which must be a file URL; nothing is
    // created. Throws std::filesystem::filesystem_error when the root is not
    // a local folder URL.
    static MaterializationFolder below(const QUrl& rootURL);

    const QString& path() const { return path_; }
    // As a directory URL (with its trailing slash).
    QUrl url() const;
    // `name` inside the folder, as a file URL.
    QUrl fileURL(const QString& name) const;

    // Creates the folder with any missing parents; throws
    // std::filesystem::filesystem_error.
    void create() const;
    // Removes the folder with everything in it; a failure is ignored.
    void removeQuietly() const noexcept;

    // An action that removes the folder with everything in it on its first
    // run, from any thread, and does nothing on later runs (copies of the
    // action share that). With `reportsFailure` a failed removal throws
    // std::filesystem::filesystem_error; without it, it is ignored.
    std::function<void()> removalAction(bool reportsFailure) const;

private:
    explicit MaterializationFolder(QString path) : path_(std::move(path)) {}

    QString path_;
};

} // namespace kestrum
