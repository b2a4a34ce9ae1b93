#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace kestrum {

// A chain of changes applied to one variable's value where a template uses
// it, written after a "|" ("{FileName | first:4 | upper}") or, in the short
// colon form, after a ":" ("{FileName:2,3:uc}"). Positions and counts are
// user-perceived characters (grapheme clusters).
struct VariableModifiers {
    struct Operation {
        enum class Kind {
            first,              // the first `count` characters
            last,               // the last `count` characters
            from,               // from 1-based position `count` to the end
            chars,              // 1-based positions `count` through `end`, inclusive
            dropFirst,          // all but the first `count` characters
            dropLast,           // all but the last `count` characters
            pad,                // zeros on the left up to `count` characters (1 to 999)
            replace,            // every `text` replaced by `replacement`
            unknownReplacement, // `text` when the value is unknown
            lower,
            upper,
            title, // first character upper case, the rest lower case
        };

        Kind kind = Kind::lower;
        qint64 count = 0;
        qint64 end = 0;
        QString text;
        QString replacement;

        friend bool operator==(const Operation&, const Operation&) = default;

        static Operation first(qint64 n) { return {Kind::first, n, 0, {}, {}}; }
        static Operation last(qint64 n) { return {Kind::last, n, 0, {}, {}}; }
        static Operation from(qint64 position) { return {Kind::from, position, 0, {}, {}}; }
        static Operation chars(qint64 from, qint64 through) { return {Kind::chars, from, through, {}, {}}; }
        static Operation dropFirst(qint64 n) { return {Kind::dropFirst, n, 0, {}, {}}; }
        static Operation dropLast(qint64 n) { return {Kind::dropLast, n, 0, {}, {}}; }
        static Operation pad(qint64 width) { return {Kind::pad, width, 0, {}, {}}; }
        static Operation replacing(QString find, QString by) { return {Kind::replace, 0, 0, find, by}; }
        static Operation unknown(QString fallback) { return {Kind::unknownReplacement, 0, 0, fallback, {}}; }
        static Operation toLower() { return {Kind::lower, 0, 0, {}, {}}; }
        static Operation toUpper() { return {Kind::upper, 0, 0, {}, {}}; }
        static Operation toTitle() { return {Kind::title, 0, 0, {}, {}}; }

        // One pipe-form operation ("first:3", "replace:\"a\" \"b\"", "upper"),
        // or nothing.
        static std::optional<Operation> parse(const QString& token);
        QString apply(const QString& value) const;
        // The pipe-form text that parse() reads back.
        QString tokenText() const;
    };

    std::vector<Operation> operations;

    friend bool operator==(const VariableModifiers&, const VariableModifiers&) = default;

    // The pipe form: operations separated by "|". Nothing when any piece does
    // not parse or no operation is written.
    static std::optional<VariableModifiers> parse(const QString& text);
    // The colon form with single-operation ranges: a range ("3", "-3", "2,3"
    // or "0"), then "uc", "lc", "pc" or "tr:<find>/<replacement>" parts. May
    // give an empty chain (for "0").
    static std::optional<VariableModifiers> parseColonForm(const QString& text);
    // parseColonForm(), else the colon form with two-operation ranges as well
    // ("2,-1", "-5,2", "-5,-1", "+0"); never an empty chain from the latter.
    static std::optional<VariableModifiers> parseColonFormExtended(const QString& text);

    QString apply(const QString& value) const;

    // Empty after trimming white space and line breaks, or "Unknown" in any
    // letter case.
    static bool isUnknownValue(const QString& value);

    // The text of the first unknownReplacement, passed through the operations
    // after it; nothing without one.
    std::optional<QString> unknownReplacementText() const;

    // The operations' token texts joined by " | ".
    QString tokenText() const;
    // "{name}" for an empty chain, else "{name | <tokenText>}".
    static QString variableToken(const QString& name, const VariableModifiers& modifiers);
};

} // namespace kestrum
