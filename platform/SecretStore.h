#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantrel {

// Where one secret is kept: a generic password found again by its service
// and account, as the desktop's secret service stores it.
struct SecretItemQuery {
    QString service;
    QString account;

    friend bool operator==(const SecretItemQuery&, const SecretItemQuery&) = default;
};

// The user's store of passwords, kept apart from every database and file of
// the application. Every operation is synchronous and may block while the
// store answers (never call it on the GUI thread for long work). Failures
// throw SecretStoreError; no operation logs or reports the secret itself.
class SecretStore {
public:
    virtual ~SecretStore();

    // The secret's bytes, or nothing when the store has no such item.
    virtual std::optional<QByteArray> read(const SecretItemQuery& query) = 0;
    // Replaces the secret of the item when one exists; false (and nothing
    // stored) when there is none.
    virtual bool update(const SecretItemQuery& query, const QByteArray& secret) = 0;
    // Creates the item with `secret`, readable whenever the user's session
    // has unlocked the store once.
    virtual void add(const SecretItemQuery& query, const QByteArray& secret) = 0;
    // Deletes the item; false when there was none.
    virtual bool remove(const SecretItemQuery& query) = 0;

protected:
    SecretStore() = default;
    SecretStore(const SecretStore&) = default;
    SecretStore& operator=(const SecretStore&) = default;
};

} // namespace vantrel
