#include "app/culling/ExternalEditorService.h"

namespace vantrel {

ExternalEditorService::ExternalEditorService(QObject* parent) : QObject(parent)
{
}

void ExternalEditorService::loadSavedEditors(const kestrum::Preferences&)
{
    hasLoadedSavedEditors_ = true;
}

} // namespace vantrel
