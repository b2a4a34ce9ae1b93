#pragma once

#include "Kestrum/manifest/CloudMetadataSnapshot.h"
#include "Kestrum/manifest/MetadataSnapshotCodecError.h"

#include <QByteArray>
#include <QString>

namespace kestrum {

// The one serialized form of a Velloset manifest: a UTF-8 JSON document of
// schema version 2, pretty-printed with the keys of every object in
// ascending order, dates as ISO 8601 in UTC with whole seconds (also inside
// payloads), the id in upper case. Encoding is deterministic: equal
// manifests give identical bytes. Stateless; safe on any thread.
namespace MetadataSnapshotCodec {

// The document of `snapshot`. The entries are written sorted by the sort key
// of their base names, then by the raw names; the volatile workflow fields of
// their payloads (creator tool, software agent, the three dates) are left
// out. Throws MetadataSnapshotCodecError when the schema version is not 2,
// and the JSON layer's error (a non-finite real) otherwise.
QByteArray encode(const CloudMetadataSnapshot& snapshot);

// The manifest of `data`. Reads the schema version first and refuses any but
// 2 with MetadataSnapshotCodecError; any other defect throws
// kestrum::DecodingError. Entries keep the document's order.
CloudMetadataSnapshot decode(const QByteArray& data);

// The sort key of a base name: trimmed of white space; when something is
// left, folded for case and diacritics and lower-cased, then composed (NFC).
QString sortKey(const QString& baseName);

} // namespace MetadataSnapshotCodec
} // namespace kestrum
