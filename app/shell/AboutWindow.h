#pragma once

#include <QDialog>
#include <QString>

#include <optional>

namespace vantrel {

// What the About window says of this build.
struct AboutInfo {
    // None when the build names no version: "1.0" is shown.
    std::optional<QString> version;
    std::optional<QString> build;
    // The application's identifier; a beta build's ends with ".beta".
    QString identifier;

    // The running program's.
    static AboutInfo current();

    bool isBeta() const { return identifier.endsWith(QStringLiteral(".beta")); }
    // "Vantrel", or "Vantrel Beta".
    QString productName() const;
    // "v2.3 (415)", "v2.3 Beta (415)", "v2.3" without a build.
    QString versionText() const;
};

// A third-party library the program is linked with, as the About window
// credits it: the version is the one the loaded library reports.
struct LibraryNotice {
    QString name;
    QString version;
    QString webAddress;
    QString copyright;
    QString licence;
    // The bundled licence text file, when installed.
    std::optional<QString> licenceFilePath;
};

// The libraries the About window credits, read from the loaded libraries.
std::vector<LibraryNotice> linkedLibraryNotices();

// The About window: icon, product name, version and build, copyright,
// links to the privacy policy and the terms, the notices of the linked
// libraries, and "OK" (also Return) to close it.
class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(const AboutInfo& info = AboutInfo::current(),
                         const std::vector<LibraryNotice>& notices = linkedLibraryNotices(), QWidget* parent = nullptr);
};

} // namespace vantrel
