#include "platform/LibsecretSecretStore.h"

#include "platform/PlatformLoggers.h"
#include "platform/SecretStoreError.h"

// GLib names struct fields "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <cstring>
#include <memory>

namespace vantrel {

namespace {

const SecretSchema& libsecretGenericPasswordSchema()
{
    static const SecretSchema schema = {"com.brenvik.Vantrel.GenericPassword",
                                        SECRET_SCHEMA_NONE,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return schema;
}

struct LibsecretAttributes {
    explicit LibsecretAttributes(const SecretItemQuery& query)
        : service(query.service.toUtf8()), account(query.account.toUtf8()),
          table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(table, const_cast<char*>("service"), service.data());
        g_hash_table_insert(table, const_cast<char*>("account"), account.data());
    }
    ~LibsecretAttributes() { g_hash_table_unref(table); }
    LibsecretAttributes(const LibsecretAttributes&) = delete;
    LibsecretAttributes& operator=(const LibsecretAttributes&) = delete;

    QByteArray service;
    QByteArray account;
    GHashTable* table;
};

// Logs the failure (without the secret, which never reaches an error) and
// turns it into the exception.
[[noreturn]] void throwLibsecretFailure(const char* operation, const SecretItemQuery& query, GError* error)
{
    const qint32 status = error ? error->code : -1;
    const QString detail = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown failure");
    if (error)
        g_error_free(error);
    qCWarning(lcSecretStore, "Secret store %s failed: service=%s account=%s status=%d error=%s", operation,
              qUtf8Printable(query.service), qUtf8Printable(kestrum::log::privateValue(query.account)), status,
              qUtf8Printable(detail));
    throw SecretStoreError(status, detail);
}

// Wipes a copy of the secret before its memory is given back.
struct LibsecretSecretBytes {
    explicit LibsecretSecretBytes(const QByteArray& secret) : bytes(secret) { bytes.detach(); }
    ~LibsecretSecretBytes() { std::memset(bytes.data(), 0, size_t(bytes.size())); }
    LibsecretSecretBytes(const LibsecretSecretBytes&) = delete;
    LibsecretSecretBytes& operator=(const LibsecretSecretBytes&) = delete;
    QByteArray bytes;
};

void storeLibsecretItem(const SecretItemQuery& query, const QByteArray& secret, const char* operation)
{
    LibsecretAttributes attributes(query);
    LibsecretSecretBytes copy(secret);
    // The store takes its own copy of the bytes and wipes it when released.
    SecretValue* value = secret_value_new(copy.bytes.constData(), copy.bytes.size(), "application/octet-stream");
    GError* error = nullptr;
    const QByteArray label = query.service.toUtf8();
    const gboolean stored =
        secret_password_storev_binary_sync(&libsecretGenericPasswordSchema(), attributes.table,
                                           SECRET_COLLECTION_DEFAULT, label.constData(), value, nullptr, &error);
    secret_value_unref(value);
    if (!stored)
        throwLibsecretFailure(operation, query, error);
}

} // namespace

std::optional<QByteArray> LibsecretSecretStore::read(const SecretItemQuery& query)
{
    LibsecretAttributes attributes(query);
    GError* error = nullptr;
    SecretValue* value =
        secret_password_lookupv_binary_sync(&libsecretGenericPasswordSchema(), attributes.table, nullptr, &error);
    if (error)
        throwLibsecretFailure("read", query, error);
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    QByteArray secret(bytes, qsizetype(length));
    secret_value_unref(value);
    return secret;
}

bool LibsecretSecretStore::update(const SecretItemQuery& query, const QByteArray& secret)
{
    LibsecretAttributes attributes(query);
    GError* error = nullptr;
    SecretValue* existing =
        secret_password_lookupv_binary_sync(&libsecretGenericPasswordSchema(), attributes.table, nullptr, &error);
    if (error)
        throwLibsecretFailure("update", query, error);
    if (!existing)
        return false;
    secret_value_unref(existing);
    storeLibsecretItem(query, secret, "update");
    return true;
}

void LibsecretSecretStore::add(const SecretItemQuery& query, const QByteArray& secret)
{
    storeLibsecretItem(query, secret, "add");
}

bool LibsecretSecretStore::remove(const SecretItemQuery& query)
{
    LibsecretAttributes attributes(query);
    GError* error = nullptr;
    const gboolean removed =
        secret_password_clearv_sync(&libsecretGenericPasswordSchema(), attributes.table, nullptr, &error);
    if (error)
        throwLibsecretFailure("remove", query, error);
    return removed;
}

} // namespace vantrel
