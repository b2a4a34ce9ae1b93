#pragma once

// Values of an item that sorting compares and that the item types do not
// hold themselves.

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrum {

// The latest modification date among the item's files other than sidecars
// (XMP, companion); nothing when none of them has one.
std::optional<QDateTime> latestModificationDate(const Cullable& cullable);

// The upper-cased extensions of the item's files other than sidecars, each
// once, joined with "+": RAW files first, then processed, video, thumbnail
// and unsupported ones, by extension case-insensitively within a kind
// ("CR3+JPG"). Nothing when no such file has an extension.
std::optional<QString> fileTypeSortText(const Cullable& cullable);

// -1 for a rejected item (rating below 0, whatever its flag), 1 for a
// flagged one, else 0; 0 also for details without metadata. Nothing without
// details.
std::optional<int> flagStatusRank(const SessionCullable& item);

} // namespace kestrum
