#pragma once

// Writers of one patch value into one simple property of an XMP document:
// unchanged leaves the document untouched, delete removes the property with
// everything below it, set replaces whatever the property held. Toolkit
// failures are not reported; nothing throws.

#include "Kestrum/xmp/XMPArrayKind.h"
#include "Kestrum/xmp/XMPPatchValue.h"

#include <QAnyStringView>
#include <QDateTime>
#include <QString>

#include <concepts>
#include <cstdint>
#include <vector>

namespace kestrum {

class XMPMeta;

// The text as it is, also when empty.
void writeTextPatch(XMPMeta& meta, const XMPPatchValue<QString>& patch, QAnyStringView ns, QAnyStringView name);
// The toolkit's 64-bit integer property.
void writeIntPatch(XMPMeta& meta, const XMPPatchValue<std::int64_t>& patch, QAnyStringView ns, QAnyStringView name);
// The toolkit's Boolean property.
void writeBoolPatch(XMPMeta& meta, const XMPPatchValue<bool>& patch, QAnyStringView ns, QAnyStringView name);
// The toolkit's floating-point property.
void writeDoublePatch(XMPMeta& meta, const XMPPatchValue<double>& patch, QAnyStringView ns, QAnyStringView name);
// An instant as an ISO 8601 date-time in UTC with milliseconds
// ("2024-05-01T12:34:56.789Z") converted by the toolkit; a value the
// toolkit rejects leaves the property as it was.
void writeDatePatch(XMPMeta& meta, const XMPPatchValue<QDateTime>& patch, QAnyStringView ns, QAnyStringView name);
// A text array of the given form: set deletes the property and, only when
// that worked, appends the items in order, stopping at the first failed
// append (an empty list leaves the property absent).
void writeTextListPatch(XMPMeta& meta, const XMPPatchValue<std::vector<QString>>& patch, QAnyStringView ns,
                        QAnyStringView name, XMPArrayKind kind);

// A set value turned into another kind, unchanged and delete kept.
template <typename To, typename From, typename Convert>
XMPPatchValue<To> mapPatchValue(const XMPPatchValue<From>& patch, Convert convert)
{
    if (patch.isSet())
        return XMPPatchValue<To>::set(convert(patch.value()));
    return patch.isDelete() ? XMPPatchValue<To>::remove() : XMPPatchValue<To>::unchanged();
}

// A value of another kind written as text: `toText` turns a set value into
// the text stored (a vocabulary term into its URI, a label into its name).
template <typename T, typename ToText>
void writeTextPatch(XMPMeta& meta, const XMPPatchValue<T>& patch, QAnyStringView ns, QAnyStringView name, ToText toText)
{
    writeTextPatch(meta, mapPatchValue<QString>(patch, toText), ns, name);
}

// Integers of another 64-bit type (qint64 and std::int64_t differ on some
// platforms) as the toolkit's 64-bit integer property.
template <std::integral Int>
requires(!std::same_as<Int, std::int64_t>) void writeIntPatch(XMPMeta& meta, const XMPPatchValue<Int>& patch,
                                                              QAnyStringView ns, QAnyStringView name)
{
    writeIntPatch(meta, mapPatchValue<std::int64_t>(patch, [](Int value) { return std::int64_t(value); }), ns, name);
}

} // namespace kestrum
