#pragma once

#include "platform/SecretStore.h"

namespace vantrel {

// The secret store of the desktop session (the freedesktop Secret Service:
// GNOME Keyring, KWallet, KeePassXC ...) reached through libsecret. Items
// carry the schema "com.brenvik.Vantrel.GenericPassword" with the
// attributes "service" and "account", are labelled with the service and go
// to the default collection. Failures, among them a session without a
// secret service, throw SecretStoreError with the GLib error's code.
class LibsecretSecretStore final : public SecretStore {
public:
    LibsecretSecretStore() = default;

    std::optional<QByteArray> read(const SecretItemQuery& query) override;
    bool update(const SecretItemQuery& query, const QByteArray& secret) override;
    void add(const SecretItemQuery& query, const QByteArray& secret) override;
    bool remove(const SecretItemQuery& query) override;
};

} // namespace vantrel
