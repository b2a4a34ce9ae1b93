#include "platform/SecretStore.h"

namespace vantrel {

SecretStore::~SecretStore() = default;

} // namespace vantrel
