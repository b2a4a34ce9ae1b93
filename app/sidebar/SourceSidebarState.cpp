#include "app/sidebar/SourceSidebarState.h"

#include "persistence/stores/BookmarkStore.h"
#include "persistence/stores/FTPServerStore.h"
#include "persistence/stores/NetworkLocationStore.h"

namespace vantrel {

SourceSidebarState::SourceSidebarState(QObject* parent) : QObject(parent)
{
}

SourceSidebarState::~SourceSidebarState()
{
    stop_.request_stop();
}

void SourceSidebarState::attachStores(std::shared_ptr<persistence::BookmarkStore> bookmarks,
                                      std::shared_ptr<persistence::NetworkLocationStore> networkLocations,
                                      std::shared_ptr<persistence::FTPServerStore> ftpServers)
{
    bookmarks_ = std::move(bookmarks);
    networkLocations_ = std::move(networkLocations);
    ftpServers_ = std::move(ftpServers);
    emit storesAttached();
}

} // namespace vantrel
