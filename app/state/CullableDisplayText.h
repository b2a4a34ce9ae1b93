#pragma once

// The texts that name an item on grid cells, in the media table, the full
// view, the inspector, the ingest window and the editors. Both are computed
// from the item's files alone.

#include <QString>

namespace kestrum {
struct Cullable;
struct SessionCullable;
} // namespace kestrum

namespace vantrel {

// The item's base name; when it has none, the name of its first file that
// has one, without the extension; "—" when no file has a name.
QString displayTitle(const kestrum::Cullable& cullable);
QString displayTitle(const kestrum::SessionCullable& item);

// The item's file types as upper-case extensions joined by "+" ("CR3+JPG"):
// RAW files first, then by the order of file kinds, extension and name;
// sidecars left out; each extension once. "—" when there is none.
QString fileTypeLabel(const kestrum::Cullable& cullable);
QString fileTypeLabel(const kestrum::SessionCullable& item);

} // namespace vantrel
