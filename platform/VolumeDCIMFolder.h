#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel {

// Camera cards: a volume counts as one when its root folder holds a folder
// "DCIM": that exact name as a folder, else the first folder among the
// root's visible entries whose name is "DCIM" in any letter case. An
// unreadable root holds none. Both read the disk: call them off the GUI
// thread.
bool volumeHasDCIMFolder(const QString& rootPath);
// The first of these volumes that holds a DCIM folder.
std::optional<QString> firstVolumeWithDCIMFolder(const QStringList& rootPaths);

} // namespace vantrel
