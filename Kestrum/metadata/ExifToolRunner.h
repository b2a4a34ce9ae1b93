#pragma once

// Running ExifTool as a child process, and replacing a file's XMP through it.
//
// ExifTool is the Perl script in the engine's resource bundle
// (Kestrum_Kestrum.bundle/exiftool/exiftool), run by the system's Perl. The
// command line is
//
//     /usr/bin/perl [-I<bundle>/exiftool/lib] <script> [-config <file>] -m <arguments…> <file>
//
// where the library argument is given only when the bundle holds ExifTool's
// library folder beside the script; a system-wide ExifTool finds its library
// on Perl's own include path. Calls block their thread until the child ends.

#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

namespace kestrum {

// How ExifTool is started. Tests point it at other scripts and interpreters;
// the engine uses engineDefault().
struct ExifToolRunner {
    // A child still running after this long is killed and the run fails.
    static constexpr std::chrono::milliseconds defaultTimeLimit{std::chrono::seconds(120)};

    // The ExifTool script; absent when ExifTool is unavailable.
    std::optional<QString> scriptPath;
    // The program that runs the script.
    QString interpreterPath;
    // Absent: wait for the child however long it takes.
    std::optional<std::chrono::milliseconds> timeLimit = defaultTimeLimit;
    // An ExifTool configuration file read before anything else (tag
    // definitions ExifTool lacks); absent: ExifTool's own lookup.
    std::optional<QString> configPath;

    // The engine bundle's ExifTool, run by "/usr/bin/perl", with the default
    // time limit.
    static ExifToolRunner engineDefault();

    friend bool operator==(const ExifToolRunner&, const ExifToolRunner&) = default;
};

// Runs ExifTool with `arguments` on `file` (its path is the last argument)
// and waits for it to end. Exit status 0 is success whatever was printed.
// Throws ExifToolError::unavailable when the script is missing or unreadable
// (no process is started), ProcessLaunchError when the interpreter cannot be
// started, and ExifToolError::failed for any other status, with ExifTool's
// error output; a run past the time limit is killed and fails with the
// killing signal's number and a note after the error output.
void runExifTool(const QStringList& arguments, const QUrl& file,
                 const ExifToolRunner& runner = ExifToolRunner::engineDefault());

// Runs ExifTool as runExifTool does and returns what it printed on its
// standard output.
QByteArray runExifToolForOutput(const QStringList& arguments, const QUrl& file,
                                const ExifToolRunner& runner = ExifToolRunner::engineDefault());

// The XMP packet of `file` as ExifTool extracts it ("-b -XMP"); nothing when
// the file has none or ExifTool cannot run or read it.
std::optional<QString> readXMPPacketWithExifTool(const QUrl& file,
                                                 const ExifToolRunner& runner = ExifToolRunner::engineDefault());

// Replaces the XMP of `file` with `packet` through ExifTool: the packet goes
// to a temporary ".xmp" file, a sibling copy of the file is changed
// ("-XMP<=<packet file>", "-overwrite_original") and then takes the file's
// place. The file is either untouched or replaced whole; the temporary files
// are removed in every outcome. Throws what runExifTool throws, and
// std::filesystem::filesystem_error for the packet write, the copy and the
// replacement.
void embedXMPWithExifTool(const QString& packet, const QUrl& file,
                          const ExifToolRunner& runner = ExifToolRunner::engineDefault());

} // namespace kestrum
