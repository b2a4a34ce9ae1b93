#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class QByteArray;

namespace kestrum {

class TemplateRenderer;
struct TemplateRenderOptions;
struct TemplateSubject;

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

    // The value a "{CodeReplacement:<tableName>:<codeReference>}" token
    // stands for: the first table of that name (tables without a name are
    // passed over) asked for the code and column; nothing otherwise.
    static std::optional<QString> tokenValue(std::span<const CodeReplacementTable> tables, const QString& tableName,
                                             const QString& codeReference);

    // Replaces every inline code (delimiter, code, optional "#" and column,
    // delimiter) that some table has a value for, searching the tables in list
    // order. Matches do not overlap; unresolved codes stay, delimiters included.
    static QString expandInlineCodes(const QString& text, std::span<const CodeReplacementTable> tables,
                                     const QString& delimiter);

    // A range of UTF-16 positions in a text field; only `end` is used, as the
    // cursor.
    struct Selection {
        qsizetype start = 0;
        qsizetype end = 0;
    };

    // What a text field becomes when a code was just completed at the
    // cursor, or nothing. The closed form is a code reference between two
    // delimiters, the cursor right after the closing one. Without a required
    // closing delimiter, the open form is an opening delimiter and a code
    // reference followed by a just-typed terminator character: a blank
    // terminator is replaced with the code, any other stays behind the value.
    // A code holding "{" is first rendered for `subject` when one is given.
    // The value, with one blank after it when `trailingSpace` is set,
    // replaces the code; text after the cursor stays.
    static std::optional<QString> expandAtCursor(const QString& text, std::optional<Selection> selection,
                                                 std::span<const CodeReplacementTable> tables, const QString& delimiter,
                                                 bool closingDelimiterRequired, bool trailingSpace,
                                                 const QString& terminators, const TemplateSubject* subject,
                                                 const TemplateRenderOptions& options,
                                                 const TemplateRenderer& renderer);

    // The characters that end an open-form code in text fields: blank, ",",
    // ".", ";", tab and line feed.
    static QString typingTerminators() { return QStringLiteral(" ,.;\t\n"); }

    // The first value for `code` in `column` among `tables` in list order:
    // tables without entries, and tables whose entry lacks that column, are
    // passed over.
    static std::optional<QString> lookUp(std::span<const CodeReplacementTable> tables, const QString& code,
                                         qint64 column);
};

} // namespace kestrum
