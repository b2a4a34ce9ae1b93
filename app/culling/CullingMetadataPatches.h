#pragma once

#include "Kestrum/activity/MediaActivityAction.h"
#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/metadata/IPTCExtension.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/query/FilterGroup.h"
#include "Kestrum/query/FilterPredicate.h"
#include "Kestrum/query/SortKey.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"
#include "app/culling/CullingActionCommand.h"

#include <QHash>

#include <optional>
#include <utility>
#include <vector>

// How a culling command becomes data: the metadata each target gets, the
// targets as they look once written, the activity it records, the file
// labels that mirror a colour-label write and whether it can change what a
// tab's query keeps or how it sorts. Pure functions of their arguments.
//
// Where the culling state lives: the star rating is the workflow rating (a
// negative rating means rejected, a reject writes -1), the colour label the
// workflow label, flag and favourite the application block. An item without
// loaded metadata reads as rating 0, label none, not flagged, not favourite.
namespace vantrel::cullingcommand {

// One update per target that needs a write, in target order; every update
// carries `writePolicy` and no known asset refs. A reject also clears the
// label, the flag and the favourite mark; flagging, marking as favourite
// and any label write un-reject a rejected target (rating 0). The toggles
// decide once for all targets: only when every target already has the value
// is it turned back.
std::vector<kestrum::MetadataUpdate> metadataUpdates(const CullingActionCommand& command,
                                                     const std::vector<kestrum::SessionCullable>& targets,
                                                     const kestrum::XMPWritePolicy& writePolicy);

// The targets that get an update, with it applied, in target order.
std::vector<kestrum::SessionCullable> optimisticSnapshots(const CullingActionCommand& command,
                                                          const std::vector<kestrum::SessionCullable>& targets);

// The target with its patch applied (on an empty payload when it has no
// metadata; its EXIF, video details, metadata layers and completeness kept);
// none when `patches` has no patch for it.
std::optional<kestrum::SessionCullable>
optimisticSnapshot(const kestrum::SessionCullable& target,
                   const QHash<kestrum::CullableRef, kestrum::XMPPayloadPatch>& patches);

// What the activity log records for the command on these targets.
kestrum::MediaActivityAction activityAction(const CullingActionCommand& command,
                                            const std::vector<kestrum::SessionCullable>& targets);

// The file label of every item whose colour label an update writes, in the
// updates' order (a later update of the same item replaces the earlier one).
std::vector<std::pair<kestrum::CullableRef, kestrum::FinderLabel>>
finderLabelTargets(const std::vector<kestrum::MetadataUpdate>& updates);

// The file label of the same colour; gray has no colour label.
kestrum::FinderLabel finderLabelForColorLabel(std::optional<kestrum::ColorLabel> label);

// Whether the command can change which items the filter keeps (any
// predicate of any group, negations looked through) or the sort's order.
// Looks at the command only, never at the items.
bool affectsQuery(const std::vector<kestrum::FilterGroup>& groups, kestrum::SortKey sortKey,
                  const CullingActionCommand& command);
bool affectsPredicate(const kestrum::FilterPredicate& predicate, const CullingActionCommand& command);
bool affectsSort(kestrum::SortKey sortKey, const CullingActionCommand& command);

} // namespace vantrel::cullingcommand

namespace vantrel {

// An IPTC Extension value with every field absent.
kestrum::IPTCExtension makeEmptyIPTCExtension();

} // namespace vantrel
