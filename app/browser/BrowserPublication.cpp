#include "app/browser/BrowserPublication.h"

namespace vantrel {

std::shared_ptr<const BrowserSnapshot> BrowserPublication::buildSnapshot()
{
    Q_ASSERT(previous_);
    if (reuse_) {
        Reuse reuse = std::move(*reuse_);
        reuse_.reset();
        return BrowserSnapshot::reusingStructure(reuse.version, std::move(reuse.displayItems),
                                                 std::move(reuse.presentations), std::move(reuse.selection),
                                                 reuse.groupingKey, reuse.changedRefs, *previous_);
    }
    Q_ASSERT(build_);
    BrowserSnapshot::Build build = std::move(*build_);
    build_.reset();
    return std::make_shared<const BrowserSnapshot>(std::move(build), previous_);
}

} // namespace vantrel
