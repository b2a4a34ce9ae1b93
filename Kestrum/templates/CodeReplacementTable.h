#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class QByteArray;

namespace kestrum {

// A table of short codes and their replacement texts, kept by users as
// tab-separated text: one entry per line, the code in the first column and
// its values in the following ones ("value column" 1 is the second field).
// Codes are looked up exactly (case-sensitive, untrimmed).
//
// A plain value without identity or equality.
struct CodeReplacementTable {
    // The name by which templates address the table; tables read from files
    // carry the file name without its extension.
    std::optional<QString> name;
    // Code to its values, in column order.
    QHash<QString, QStringList> entries;

    // Never fails: lines without a code and at least one value are skipped,
    // and a code on several lines keeps its last line.
    static CodeReplacementTable parse(std::optional<QString> name, const QString& text);
    // The bytes as UTF-8; bytes that are not valid UTF-8 give an empty table.
    static CodeReplacementTable parseData(std::optional<QString> name, const QByteArray& data);

    // The value of `code` in the 1-based value column, or nothing. An empty
    // value is a value.
    std::optional<QString> replacement(const QString& code, qint64 column) const;

    // A code, optionally followed by "#" and a decimal column number (column 1
    // when there is none). Nothing for the empty text, a trailing "#", a column
    // that is not a 64-bit integer, or an empty code. A column below 1 is
    // returned as written and selects no value later.
    struct CodeReference {
        QString code;
        qint64 column = 1;
        friend bool operator==(const CodeReference&, const CodeReference&) = default;
    };
    static std::optional<CodeReference> parseCodeReference(const QString& text);

    // Replaces every "{CodeReplacement:<table>:<code reference>}" whose table
    // (the first of that name in list order) has a value for the code; other
    // tokens stay as written.
    static QString expandTemplateTokens(const QString& text, std::span<const CodeReplacementTable> tables);

    // Replaces every inline code (delimiter, code, optional "#" and column,
    // delimiter) that some table has a value for, searching the tables in list
    // order. Matches do not overlap; unresolved codes stay, delimiters included.
    static QString expandInlineCodes(const QString& text, std::span<const CodeReplacementTable> tables,
                                     const QString& delimiter);

    // The first value for `code` in `column` among `tables` in list order:
    // tables without entries, and tables whose entry lacks that column, are
    // passed over.
    static std::optional<QString> lookUp(std::span<const CodeReplacementTable> tables, const QString& code,
                                         qint64 column);
};

} // namespace kestrum
