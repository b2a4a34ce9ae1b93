#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrum {

struct TemplateSequence;

// Text helpers of the template fields: cleaning a rendered name into one
// safe path component, inserting a token at the cursor, and reading the
// start text of a numbering.
namespace TemplateStringUtilities {

// One path component made from rendered text. White space and line breaks
// are trimmed from both ends; every run of "/", ":" and control or format
// characters becomes one "-". So that metadata text can never leave the
// destination folder or hide a file, leading dots and blanks are removed
// afterwards, a component that ends up empty (or was "." or "..") becomes
// "_", and the result is cut to at most 255 bytes of UTF-8 at a character
// boundary.
QString sanitizePathComponent(const QString& text);

// Where a token picked for `text` goes when the cursor is at `cursor` (both
// in UTF-16 code units): the cursor itself, unless it lies inside a token,
// in which case just after that token's "}" (or the end of the text when the
// token is not closed).
qsizetype tokenInsertionOffset(const QString& text, qsizetype cursor);

struct TokenInsertion {
    QString text;
    qsizetype cursor = 0; // just after the inserted token, in UTF-16 code units

    friend bool operator==(const TokenInsertion&, const TokenInsertion&) = default;
};

// `token` inserted at tokenInsertionOffset (appended when that offset is
// not a character boundary).
TokenInsertion insertToken(const QString& token, const QString& text, qsizetype cursor);

// The numbering a typed start text describes: "001" starts at 1 with three
// digits, "+7" at 7 with two. Blanks around the text are ignored (line
// breaks are not); anything that is not a non-negative whole number gives
// (1, 1).
TemplateSequence parseInteger(const QString& text);

// Whether a typed start text is acceptable: after trimming blanks, a
// non-empty run of ASCII digits whose value fits 64 bits.
bool isInteger(const QString& text);

} // namespace TemplateStringUtilities
} // namespace kestrum
