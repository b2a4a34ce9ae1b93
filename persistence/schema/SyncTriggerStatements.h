#pragma once

#include "persistence/records/SyncedPresetKind.h"

#include <QString>
#include <QStringList>

namespace vantrel::persistence::SyncTriggerStatements {

// The three statements that install the outbox triggers of one preset
// kind's feature table (insert, update, delete), each CREATE TRIGGER IF NOT
// EXISTS, so installing a kind twice keeps the first triggers.
QStringList presetTriggers(SyncedPresetKind kind);

// Queues every existing row of the kind's feature table for saving; binds
// the kind's stored name.
QString presetOutboxSeed(SyncedPresetKind kind);

// Drops the Photos-library overlay triggers (insert, update, delete), if any.
QStringList applePhotosMetadataTriggerDrops();

// The three triggers that queue every write of a system Photos library
// overlay for the Photos-metadata sync.
QStringList applePhotosMetadataTriggers();

// Queues every existing system Photos library overlay for saving.
QString applePhotosMetadataOutboxSeed();

} // namespace vantrel::persistence::SyncTriggerStatements
