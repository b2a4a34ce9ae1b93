#include "platform/InMemorySecretStore.h"

#include "platform/SecretStoreError.h"

#include <algorithm>

namespace vantrel {

void InMemorySecretStore::recordCall(const char* operation)
{
    calls_.append(QString::fromLatin1(operation));
    if (failure_)
        throw SecretStoreError(*failure_, QStringLiteral("scripted failure"));
}

std::optional<QByteArray> InMemorySecretStore::read(const SecretItemQuery& query)
{
    std::lock_guard lock(mutex_);
    recordCall("read");
    const auto found =
        std::find_if(items_.cbegin(), items_.cend(), [&](const Item& item) { return item.query == query; });
    if (found == items_.cend())
        return std::nullopt;
    return found->secret;
}

bool InMemorySecretStore::update(const SecretItemQuery& query, const QByteArray& secret)
{
    std::lock_guard lock(mutex_);
    recordCall("update");
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.query == query; });
    if (found == items_.end())
        return false;
    found->secret = secret;
    return true;
}

void InMemorySecretStore::add(const SecretItemQuery& query, const QByteArray& secret)
{
    std::lock_guard lock(mutex_);
    recordCall("add");
    const auto found =
        std::find_if(items_.cbegin(), items_.cend(), [&](const Item& item) { return item.query == query; });
    if (found != items_.cend())
        throw SecretStoreError(-25299, QStringLiteral("the item exists already"));
    items_.append({query, secret});
}

bool InMemorySecretStore::remove(const SecretItemQuery& query)
{
    std::lock_guard lock(mutex_);
    recordCall("remove");
    return items_.removeIf([&](const Item& item) { return item.query == query; }) > 0;
}

QList<InMemorySecretStore::Item> InMemorySecretStore::items() const
{
    std::lock_guard lock(mutex_);
    return items_;
}

void InMemorySecretStore::failWith(std::optional<qint32> status)
{
    std::lock_guard lock(mutex_);
    failure_ = status;
}

QList<QString> InMemorySecretStore::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

} // namespace vantrel
