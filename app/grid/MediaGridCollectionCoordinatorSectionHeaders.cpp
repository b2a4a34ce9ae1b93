#include "app/grid/MediaGridCollectionCoordinator.h"

#include "app/grid/MediaGridSectionHeader.h"

namespace vantrel {

void MediaGridCollectionCoordinator::configureSectionHeader(MediaGridSectionHeader& header, int section)
{
    const int sectionCount = int(sections_.size());
    if (section < 0 || section >= sectionCount)
        return;
    const BrowserSection& browserSection = sections_[size_t(section)];
    header.configure(browserSection, section, sectionCount, collapsedSectionIDs_.contains(browserSection.id));

    // The view owns its headers and may replace them when the data changes,
    // so the closures look the header up again rather than keeping it.
    QPointer<MediaGridCollectionCoordinator> self(this);
    const QString sectionID = browserSection.id;
    header.onToggleCollapse = [self, sectionID, section] {
        if (!self)
            return;
        self->toggleSectionCollapse(sectionID);
        if (self && self->collectionView_)
            if (MediaGridSectionHeader* current = self->collectionView_->sectionHeader(section))
                self->configureSectionHeader(*current, section);
    };
    header.onSelectAll = [self, sectionID] {
        if (self)
            self->selectAllInSection(sectionID);
    };
    header.onNavigatePrevious = [self, section] {
        if (self)
            self->scrollToSection(section - 1);
    };
    header.onNavigateNext = [self, section] {
        if (self)
            self->scrollToSection(section + 1);
    };
}

void MediaGridCollectionCoordinator::scrollToSection(int section)
{
    MediaGridCollectionView* view = collectionView_;
    if (!view || section < 0 || section >= int(sections_.size()))
        return;
    view->layoutSubtreeIfNeeded();
    const auto frame = view->gridLayout().headerFrame(section);
    if (!frame)
        return;
    view->setContentOffsetY(frame->top());
}

} // namespace vantrel
