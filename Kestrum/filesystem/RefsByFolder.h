#pragma once

#include "Kestrum/model/CullableRef.h"

#include <QString>

#include <utility>
#include <vector>

namespace kestrum {

// Items of one folder, each with the local path its raw value names.
struct RefsByFolder {
    QString folder;
    std::vector<std::pair<CullableRef, QString>> items;
};

// The refs whose raw values name a file, grouped by the folder of that
// path: folders in first-seen order, refs in input order within a folder.
std::vector<RefsByFolder> refsByFolder(const std::vector<CullableRef>& refs);

} // namespace kestrum
