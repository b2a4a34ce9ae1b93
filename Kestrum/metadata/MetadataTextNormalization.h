#pragma once

// Text normalization of the IPTC blocks: brings them into one form before
// they are compared, stored or written. Texts lose trailing white space and
// become absent when nothing is left; text lists lose entries that become
// empty and become absent when none is left; language alternatives lose
// parts that become empty and become absent when both parts are gone.
// Lists of structures keep every element (each cleaned field by field),
// and a structure held directly in a field stays present. Dates, numbers,
// number lists, truth values and vocabulary values are never touched.
// Normalizing cannot fail and is idempotent.

#include <QString>

namespace kestrum {

struct IPTCCore;
struct IPTCExtension;

// `text` without its trailing run of white space: the space separators of
// Unicode category Zs (space, no-break space, the typographic spaces,
// ideographic space) and the tab. Line feed, carriage return and the other
// line and paragraph separators stay, as does leading and inner white
// space. A text of white space only gives the empty text.
QString trimTrailingWhitespace(const QString& text);

// Normalizes every field of the block in place.
void normalize(IPTCCore& core);
void normalize(IPTCExtension& extension);

} // namespace kestrum
