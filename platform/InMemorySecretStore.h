#pragma once

#include "platform/SecretStore.h"

#include <QList>

#include <mutex>
#include <optional>

namespace vantrel {

// A secret store held in memory, for tests: items live as long as the
// object. A failure can be scripted: while set, every operation throws
// SecretStoreError with that status and touches nothing. Adding an item
// that exists already fails with status -25299, as a keychain would.
class InMemorySecretStore final : public SecretStore {
public:
    struct Item {
        SecretItemQuery query;
        QByteArray secret;
    };

    std::optional<QByteArray> read(const SecretItemQuery& query) override;
    bool update(const SecretItemQuery& query, const QByteArray& secret) override;
    void add(const SecretItemQuery& query, const QByteArray& secret) override;
    bool remove(const SecretItemQuery& query) override;

    QList<Item> items() const;
    // Every operation from now on fails with `status`; nothing ends it
    // (std::nullopt does).
    void failWith(std::optional<qint32> status);
    // The names of the operations called so far, in order ("read", "update", "add", "remove").
    QList<QString> calls() const;

private:
    void recordCall(const char* operation); // requires mutex_; throws the scripted failure

    mutable std::mutex mutex_;
    QList<Item> items_;
    std::optional<qint32> failure_;
    QList<QString> calls_;
};

} // namespace vantrel
