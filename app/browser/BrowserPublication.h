#pragma once

#include "app/browser/BrowserSnapshot.h"

#include <memory>
#include <optional>

namespace vantrel {

// One publication of a browser store, in three steps: the store prepares it
// on the GUI thread (ids, selection), buildSnapshot() makes the snapshot on
// any thread (tables and sections of every entry, the costly part), and the
// store installs the result on the GUI thread unless it published another
// structure in the meantime (BrowserStore::installPublication).
class BrowserPublication {
public:
    // Makes the snapshot; consumes the prepared lists. Pure: may run on any
    // thread, at most once.
    std::shared_ptr<const BrowserSnapshot> buildSnapshot();

    // True when installing it makes the views scroll to the top: the
    // selection fell back to the first entry.
    bool selectionFellBack() const { return fellBack_; }

private:
    friend class BrowserStore;

    // The published snapshot it was prepared against.
    std::shared_ptr<const BrowserSnapshot> previous_;
    // A full build, or the previous structure with new entries.
    std::optional<BrowserSnapshot::Build> build_;
    struct Reuse {
        qint64 version = 0;
        std::vector<kestrum::StackDisplayItem> displayItems;
        std::vector<MediaGridItemPresentation> presentations;
        BrowserSelection selection;
        GridGroupingKey groupingKey = GridGroupingKey::none;
        std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs;
    };
    std::optional<Reuse> reuse_;
    // The store's state it was prepared in.
    quint64 itemIDGeneration_ = 0;
    quint64 structureGeneration_ = 0;
    bool fellBack_ = false;
    bool keepsStructure_ = false;
    kestrum::SortOrder sortOrder_ = kestrum::SortOrder::ascending;
    DateSectionContext dateContext_;
};

} // namespace vantrel
