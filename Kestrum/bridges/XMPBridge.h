#pragma once

// A flat bridge over the XMP toolkit: opaque document handles, NUL-terminated
// UTF-8 texts, and no exceptions.
//
// - Every function returns its failure value (null, false or -1) when a
//   required handle or text argument is null, and never throws.
// - Every text returned is a fresh heap copy owned by the caller, released
//   with xmpBridgeFreeText.
// - Properties are addressed by a namespace URI plus a property name or a
//   toolkit path: "Struct/ns:Field", "Array[2]" (1-based), "Array[last()]",
//   "Array[1]/?xml:lang".
// - Each thread has its own last error (code 0 and an empty message at
//   first). Only xmpBridgeWriteFile clears it; the functions documented as
//   "recorded" set it when they fail and leave it alone otherwise.
//
// The toolkit is started once per process, on first use, by the functions
// that create, parse, read or write documents.

#include <cstdint>

namespace kestrum {

// One toolkit document. Created by xmpBridgeCreateMeta, xmpBridgeParseMeta or
// xmpBridgeReadFile, owned by the caller, released by xmpBridgeFreeMeta.
struct XMPBridgeMeta;

// A date as the toolkit parses ISO 8601 text. The flags tell which parts the
// text held: "2024-05-01" has a date only, "2024-05-01T10:00" a date and a
// time, "2024-05-01T10:00+02:00" also a time zone.
struct XMPBridgeDateTime {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t nanoSecond = 0;
    std::int32_t tzSign = 0; // -1 west of UTC, 0 UTC, +1 east
    std::int32_t tzHour = 0;
    std::int32_t tzMinute = 0;
    bool hasDate = false;
    bool hasTime = false;
    bool hasTimeZone = false;

    friend bool operator==(const XMPBridgeDateTime&, const XMPBridgeDateTime&) = default;
};

// Starts the toolkit once per process (file handlers included, and the
// application's namespace registered with the prefix "vantrel"). Later calls
// return the first outcome without trying again.
bool xmpBridgeEnsureInitialized();

// --- Documents ---------------------------------------------------------------

XMPBridgeMeta* xmpBridgeCreateMeta();
// Parses one complete XMP packet; null for a length of 0 or less, text the
// toolkit rejects (any DOCTYPE declaration among it) or elements nested more
// than 256 deep.
XMPBridgeMeta* xmpBridgeParseMeta(const char* bytes, std::int64_t length);
// The XMP of a file: through the format's own handler, then by packet
// scanning, then, for a path ending in ".xmp" (any case), the whole file
// parsed as one packet. Null when none of them yields XMP.
XMPBridgeMeta* xmpBridgeReadFile(const char* path);
// The packet with its wrapper, writeable, default padding. Recorded.
char* xmpBridgeSerializeMeta(XMPBridgeMeta* meta);
// A path ending in ".xmp" (any case) receives the whole packet as a sidecar;
// any other file has its embedded XMP updated by the format's handler.
// Clears the last error first; records the reason of a failure.
bool xmpBridgeWriteFile(XMPBridgeMeta* meta, const char* path);
// Lays `source` over `target`: the source's simple values and structure
// fields replace or add to the target's, every array of the source replaces
// the target's array at that path whole, and what only the target has stays.
bool xmpBridgeMergeMeta(XMPBridgeMeta* target, XMPBridgeMeta* source);
void xmpBridgeFreeMeta(XMPBridgeMeta* meta);

// --- Reading properties ------------------------------------------------------

// The value text (an array or structure gives its empty value); null when absent.
char* xmpBridgeGetProperty(XMPBridgeMeta* meta, const char* ns, const char* name);
// The typed getters leave *out untouched when the property is absent or does
// not convert.
bool xmpBridgeGetBool(XMPBridgeMeta* meta, const char* ns, const char* name, bool* out);
bool xmpBridgeGetInt(XMPBridgeMeta* meta, const char* ns, const char* name, std::int64_t* out);
bool xmpBridgeGetDouble(XMPBridgeMeta* meta, const char* ns, const char* name, double* out);
bool xmpBridgeGetDate(XMPBridgeMeta* meta, const char* ns, const char* name, XMPBridgeDateTime* out);
// The property's date in the toolkit's ISO 8601 rendering; null when absent
// or not a date.
char* xmpBridgeGetDateText(XMPBridgeMeta* meta, const char* ns, const char* name);
// 0 for a missing property, -1 for one that is not an array.
std::int32_t xmpBridgeCountArrayItems(XMPBridgeMeta* meta, const char* ns, const char* name);
// 1-based. Recorded, except that a missing item records nothing.
char* xmpBridgeGetArrayItem(XMPBridgeMeta* meta, const char* ns, const char* name, std::int32_t index);
// A qualifier of an item, e.g. (XMPNamespace::xml, "lang"). Recorded, except
// that a missing qualifier records nothing.
char* xmpBridgeGetArrayItemQualifier(XMPBridgeMeta* meta, const char* ns, const char* name, std::int32_t index,
                                     const char* qualifierNS, const char* qualifierName);
// The item of a language alternative that the toolkit's language selection
// picks for the two languages.
char* xmpBridgeGetLocalizedText(XMPBridgeMeta* meta, const char* ns, const char* name, const char* genericLanguage,
                                const char* specificLanguage);

// --- Writing properties ------------------------------------------------------

bool xmpBridgeSetProperty(XMPBridgeMeta* meta, const char* ns, const char* name, const char* value);
bool xmpBridgeSetBool(XMPBridgeMeta* meta, const char* ns, const char* name, bool value);
bool xmpBridgeSetInt(XMPBridgeMeta* meta, const char* ns, const char* name, std::int64_t value);
bool xmpBridgeSetDouble(XMPBridgeMeta* meta, const char* ns, const char* name, double value);
// Stores ISO 8601 text as a date in the toolkit's rendering; text that is no
// date gives false and changes nothing.
bool xmpBridgeSetDate(XMPBridgeMeta* meta, const char* ns, const char* name, const char* isoText);
bool xmpBridgeSetLocalizedText(XMPBridgeMeta* meta, const char* ns, const char* name, const char* genericLanguage,
                               const char* specificLanguage, const char* value);
// Appends an item with an xml:lang qualifier, creating a language
// alternative when missing. No reordering. Recorded.
bool xmpBridgeAppendLocalizedTextItem(XMPBridgeMeta* meta, const char* ns, const char* name, const char* language,
                                      const char* value);
// `arrayKind` chooses the form of an array that does not exist yet: 1 ordered,
// 2 alternative, 3 language alternative, anything else unordered. Recorded.
bool xmpBridgeAppendArrayItem(XMPBridgeMeta* meta, const char* ns, const char* name, const char* value,
                              std::int32_t arrayKind);
// Appends an empty structure, to be filled through "Name[n]/ns:Field". Recorded.
bool xmpBridgeAppendStructItem(XMPBridgeMeta* meta, const char* ns, const char* name, std::int32_t arrayKind);
// Deletes the property with everything below it; a missing one is no error.
bool xmpBridgeDeleteProperty(XMPBridgeMeta* meta, const char* ns, const char* name);

// --- Errors and texts --------------------------------------------------------

// The toolkit's error identifier, the system error number of a sidecar file
// error, or 0 for the bridge's own messages.
std::int32_t xmpBridgeLastErrorCode();
// Possibly empty; null only when memory runs out.
char* xmpBridgeLastErrorMessage();
void xmpBridgeFreeText(char* text);

} // namespace kestrum
