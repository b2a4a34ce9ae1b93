#pragma once

// Selection files: plain text naming items of a source by their file names,
// one item a line, optionally with each item's rating, colour label, flag
// and favourite. A selection saved in one source can be loaded in another.
//
// The text format:
//   - lines are separated by one line feed, with none after the last line;
//     there is no header, comment, quoting or escaping;
//   - a plain line holds the item's file name alone;
//   - a workflow line holds five fields separated by one tab each: file
//     name, rating ("0" when absent, "-1" for rejected), colour label
//     ("Red", "Orange", "Yellow", "Green", "Blue", "Purple" or "None"), flag
//     and favourite ("1" or "0").
// The parser accepts more than the writer produces: any line break (LF, CR,
// CRLF, NEL, LS, PS), blank lines, white space around lines and fields, one
// to five fields (more are ignored) and plain and workflow lines mixed.
//
// Every operation here except the file reading and writing is a pure
// function of its arguments, never fails and may run on any thread.

#include "Kestrum/query/SelectionFileEntry.h"
#include "Kestrum/query/SelectionFileMatchResult.h"
#include "Kestrum/query/SelectionFileParseResult.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace kestrum {

struct MediaAsset;
struct SessionCullable;
class Preferences;

namespace SelectionFile {

// Whether saving a selection writes workflow state: a bool preference, on
// when absent.
inline constexpr auto includeWorkflowStatePreferenceKey = "selectionFiles.includeWorkflowState";
bool includeWorkflowState(const Preferences& preferences);

// The name a save proposes.
inline constexpr auto proposedFileName = "Selection.txt";

// Texts. Trimming removes white space and line breaks (tab included) at
// both ends.

// The last path component of the trimmed text ("" for a blank text); a
// trailing "/" ends no component ("shots/day1/" gives "day1").
QString fileName(QStringView text);
// The file name without its extension ("IMG_1.JPG" gives "IMG_1"); the file
// name itself when nothing would be left.
QString baseName(QStringView text);
// The lower-cased base name; an empty key never matches.
QString matchKey(QStringView text);

// The file name of an asset: the last component of its display name when
// that is not blank, else of its reference read as a URL with a scheme,
// else of the reference read as a path; absent when that is empty.
std::optional<QString> assetFileName(const MediaAsset& asset);

// The file name that names an item: that of its most recently modified
// processed file, else of its first file other than a sidecar, else of its
// first file; the item's base name (or "") when none gives a name.
QString identifier(const SessionCullable& item);

// One entry per item, in order. With workflow state the entries carry the
// item's rating, label, flag and favourite (0, none, false and false where
// its metadata has none or it has no metadata); without, none of them.
std::vector<SelectionFileEntry> entries(const std::vector<SessionCullable>& items, bool includesWorkflowState);

// The file text: one plain or workflow line per entry, joined by line feeds.
QString serialize(const std::vector<SelectionFileEntry>& entries, bool includesWorkflowState);

// The entries of a file's text in file order. Malformed fields read as
// absent values; lines whose first field is blank are dropped.
SelectionFileParseResult parse(QStringView text);

// Matches the parsed entries to `items` by base name, ignoring letter case
// and extensions: "IMG_1.CR3" finds the item of "IMG_1.JPG" and its RAW file
// alike. One entry may find several items; an item found by several entries
// keeps the last of them.
SelectionFileMatchResult match(const SelectionFileParseResult& parsed, const std::vector<SessionCullable>& items);

// The file at `path` decoded as UTF-8 (a leading byte order mark dropped).
// Throws SelectionFileError when it can't be read or isn't UTF-8.
QString readText(const QString& path);
// Writes `text` as UTF-8 to `path`, replacing the file atomically: a failed
// write leaves any earlier file as it was. Throws SelectionFileError.
void writeText(const QString& path, const QString& text);

} // namespace SelectionFile

} // namespace kestrum
