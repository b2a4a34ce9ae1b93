#include "platform/LibsecretSecretStore.h"
#include "platform/SecretStoreError.h"

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QUuid>

#include <gtest/gtest.h>

using vantrel::LibsecretSecretStore;
using vantrel::SecretItemQuery;

namespace {

// Whether the session bus answers and has (or can start) a secret service.
bool sessionHasSecretService()
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    bool found = false;
    for (const char* method : {"ListNames", "ListActivatableNames"}) {
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", method, nullptr, G_VARIANT_TYPE("(as)"),
                                                      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
        if (!reply) {
            g_clear_error(&error);
            continue;
        }
        GVariantIter* names = nullptr;
        g_variant_get(reply, "(as)", &names);
        const gchar* name = nullptr;
        while (g_variant_iter_loop(names, "&s", &name))
            found = found || g_strcmp0(name, "org.freedesktop.secrets") == 0;
        g_variant_iter_free(names);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return found;
}

} // namespace

TEST(LibsecretSecretStore, StoresReplacesReadsAndRemovesAnItemOfTheSessionsSecretService)
{
    if (!sessionHasSecretService())
        GTEST_SKIP() << "The session bus has no secret service (org.freedesktop.secrets)";

    LibsecretSecretStore store;
    const SecretItemQuery query{"com.brenvik.Vantrel.tests", QUuid::createUuid().toString(QUuid::WithoutBraces)};
    const SecretItemQuery other{query.service, QUuid::createUuid().toString(QUuid::WithoutBraces)};

    EXPECT_EQ(store.read(query), std::nullopt);
    EXPECT_FALSE(store.update(query, "first"));
    EXPECT_EQ(store.read(query), std::nullopt);
    store.add(query, "first");
    EXPECT_EQ(store.read(query), QByteArray("first"));
    EXPECT_TRUE(store.update(query, QByteArray("s\xc3\xa9"
                                               "cond\x00!",
                                               9)));
    EXPECT_EQ(store.read(query), QByteArray("s\xc3\xa9"
                                            "cond\x00!",
                                            9));
    EXPECT_EQ(store.read(other), std::nullopt);
    EXPECT_TRUE(store.remove(query));
    EXPECT_FALSE(store.remove(query));
    EXPECT_EQ(store.read(query), std::nullopt);
}

TEST(LibsecretSecretStore, ASessionWithoutABusFailsEveryOperation)
{
    // A bus that cannot be reached: every call fails with the GLib error,
    // and nothing of the secret reaches the error.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-test-bus");
    LibsecretSecretStore store;
    const SecretItemQuery query{"com.brenvik.Vantrel.tests", "account"};
    const auto expectFailure = [](const auto& operation) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const vantrel::SecretStoreError& error) {
            EXPECT_FALSE(error.detail.isEmpty());
            EXPECT_FALSE(error.message().contains("hunter2"));
        }
    };
    expectFailure([&] { store.read(query); });
    expectFailure([&] { store.update(query, "hunter2"); });
    expectFailure([&] { store.add(query, "hunter2"); });
    expectFailure([&] { store.remove(query); });
}
