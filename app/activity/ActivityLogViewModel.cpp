#include "app/activity/ActivityLogViewModel.h"

namespace vantrel {

ActivityLogViewModel::ActivityLogViewModel(std::shared_ptr<kestrum::MediaActivityLog> log, QObject* parent)
    : QObject(parent), log_(std::move(log))
{
}

} // namespace vantrel
