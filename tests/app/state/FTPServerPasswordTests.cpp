#include "app/state/FTPServerPassword.h"
#include "app/state/FTPServerPasswordKeychainError.h"
#include "platform/InMemorySecretStore.h"
#include "platform/LibsecretSecretStore.h"

#include <glib.h>

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <mutex>

using vantrel::FTPServerPasswordKeychainError;
using vantrel::InMemorySecretStore;
using vantrel::SecretItemQuery;

namespace {

const QUuid ftpPasswordServer("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");

std::optional<FTPServerPasswordKeychainError> ftpPasswordFailure(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const FTPServerPasswordKeychainError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST(FTPServerPassword, ItemIsFoundByServiceAndLowerCaseServerUUID)
{
    EXPECT_EQ(vantrel::ftpServerPasswordQuery(ftpPasswordServer),
              (SecretItemQuery{"com.brenvik.Vantrel.remote-server-password", "6f9619ff-8b86-d011-b42d-00c04fc964ff"}));
}

TEST(FTPServerPassword, SavingCreatesThenReplacesOnlyTheData)
{
    InMemorySecretStore store;
    EXPECT_EQ(vantrel::readFTPServerPassword(store, ftpPasswordServer), std::nullopt);

    vantrel::saveFTPServerPassword(store, QString("first"), ftpPasswordServer);
    EXPECT_EQ(store.calls(), (QList<QString>{"read", "update", "add"}));
    EXPECT_EQ(vantrel::readFTPServerPassword(store, ftpPasswordServer), QString("first"));

    vantrel::saveFTPServerPassword(store, QString("s\u00e9cond \U0001F511"), ftpPasswordServer);
    EXPECT_EQ(store.calls().mid(4), (QList<QString>{"update"}));
    ASSERT_EQ(store.items().size(), 1);
    EXPECT_EQ(store.items()[0].query, vantrel::ftpServerPasswordQuery(ftpPasswordServer));
    EXPECT_EQ(store.items()[0].secret, QString("s\u00e9cond \U0001F511").toUtf8());
    EXPECT_EQ(vantrel::readFTPServerPassword(store, ftpPasswordServer), QString("s\u00e9cond \U0001F511"));

    // Another server's password is another item.
    const QUuid other = QUuid::createUuid();
    vantrel::saveFTPServerPassword(store, QString("other"), other);
    EXPECT_EQ(store.items().size(), 2);
    EXPECT_EQ(vantrel::readFTPServerPassword(store, ftpPasswordServer), QString("s\u00e9cond \U0001F511"));
}

TEST(FTPServerPassword, SavingAnEmptyOrMissingPasswordDeletesTheItem)
{
    for (const std::optional<QString>& removal : {std::optional<QString>(QString()), std::optional<QString>()}) {
        SCOPED_TRACE(removal ? "empty" : "missing");
        InMemorySecretStore store;
        vantrel::saveFTPServerPassword(store, QString("secret"), ftpPasswordServer);
        vantrel::saveFTPServerPassword(store, removal, ftpPasswordServer);
        EXPECT_TRUE(store.items().isEmpty());
        EXPECT_EQ(vantrel::readFTPServerPassword(store, ftpPasswordServer), std::nullopt);
        // Nothing left to delete is no failure.
        EXPECT_NO_THROW(vantrel::saveFTPServerPassword(store, removal, ftpPasswordServer));
    }
}

TEST(FTPServerPassword, StoredBytesThatAreNotUTF8AreInvalidPasswordData)
{
    struct Case {
        const char* label;
        QByteArray stored;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"text", QByteArray("p\xc3\xa4ss"), QString("p\u00e4ss")},
        {"empty data", QByteArray(""), QString("")},
        {"a byte-order mark is kept", QByteArray("\xef\xbb\xbfpw"), QString(QChar(0xfeff)) + "pw"},
        {"latin-1", QByteArray("p\xe4ss"), std::nullopt},
        {"cut in a sequence", QByteArray("pass\xc3"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InMemorySecretStore store;
        store.add(vantrel::ftpServerPasswordQuery(ftpPasswordServer), c.stored);
        if (c.expected) {
            EXPECT_EQ(vantrel::readFTPServerPassword(store, ftpPasswordServer), c.expected);
        } else {
            EXPECT_EQ(ftpPasswordFailure([&] { vantrel::readFTPServerPassword(store, ftpPasswordServer); }),
                      FTPServerPasswordKeychainError::invalidPasswordData());
        }
    }
}

TEST(FTPServerPassword, StoreFailuresBecomeUnexpectedStatus)
{
    InMemorySecretStore store;
    vantrel::saveFTPServerPassword(store, QString("secret"), ftpPasswordServer);
    store.failWith(-25308);
    const auto expected = FTPServerPasswordKeychainError::unexpectedStatus(-25308);
    EXPECT_EQ(ftpPasswordFailure([&] { vantrel::readFTPServerPassword(store, ftpPasswordServer); }), expected);
    EXPECT_EQ(ftpPasswordFailure([&] { vantrel::saveFTPServerPassword(store, QString("new"), ftpPasswordServer); }),
              expected);
    EXPECT_EQ(ftpPasswordFailure([&] { vantrel::saveFTPServerPassword(store, std::nullopt, ftpPasswordServer); }),
              expected);
    store.failWith(std::nullopt);
    EXPECT_EQ(vantrel::readFTPServerPassword(store, ftpPasswordServer), QString("secret"));
}

namespace {

// Every line logged through Qt or GLib while it lives, all levels.
class FTPPasswordLogCapture {
public:
    FTPPasswordLogCapture()
    {
        active() = this;
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        previousQt_ = qInstallMessageHandler(&FTPPasswordLogCapture::captureQt);
        previousGLib_ = g_log_set_default_handler(&FTPPasswordLogCapture::captureGLib, nullptr);
    }
    ~FTPPasswordLogCapture()
    {
        g_log_set_default_handler(previousGLib_, nullptr);
        qInstallMessageHandler(previousQt_);
        QLoggingCategory::setFilterRules(QString());
        active() = nullptr;
    }
    FTPPasswordLogCapture(const FTPPasswordLogCapture&) = delete;
    FTPPasswordLogCapture& operator=(const FTPPasswordLogCapture&) = delete;

    QStringList lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    static FTPPasswordLogCapture*& active()
    {
        static FTPPasswordLogCapture* capture = nullptr;
        return capture;
    }
    void append(const QString& line)
    {
        std::lock_guard lock(mutex_);
        lines_ << line;
    }
    static void captureQt(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        if (active())
            active()->append(QString::fromUtf8(context.category ? context.category : "") + ": " + text);
    }
    static void captureGLib(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer)
    {
        if (active())
            active()->append(QString::fromUtf8(domain ? domain : "") + ": " + QString::fromUtf8(message));
    }

    mutable std::mutex mutex_;
    QStringList lines_;
    QtMessageHandler previousQt_ = nullptr;
    GLogFunc previousGLib_ = nullptr;
};

} // namespace

TEST(FTPServerPassword, NoLogLineEverHoldsThePassword)
{
    const QString password = QStringLiteral("Tr0ub4dor&3-ftp");
    FTPPasswordLogCapture capture;
    {
        // Working store: save, replace, read, delete.
        InMemorySecretStore store;
        vantrel::saveFTPServerPassword(store, password, ftpPasswordServer);
        vantrel::saveFTPServerPassword(store, password + "!", ftpPasswordServer);
        EXPECT_EQ(vantrel::readFTPServerPassword(store, ftpPasswordServer), password + "!");
        vantrel::saveFTPServerPassword(store, std::nullopt, ftpPasswordServer);
        // Failing store, and a stored password that is not text.
        store.failWith(-25293);
        EXPECT_TRUE(ftpPasswordFailure([&] { vantrel::saveFTPServerPassword(store, password, ftpPasswordServer); }));
        EXPECT_TRUE(ftpPasswordFailure([&] { vantrel::readFTPServerPassword(store, ftpPasswordServer); }));
        EXPECT_TRUE(ftpPasswordFailure([&] { vantrel::saveFTPServerPassword(store, QString(), ftpPasswordServer); }));
        store.failWith(std::nullopt);
        store.add(vantrel::ftpServerPasswordQuery(ftpPasswordServer), password.toUtf8() + "\xff");
        EXPECT_TRUE(ftpPasswordFailure([&] { vantrel::readFTPServerPassword(store, ftpPasswordServer); }));
    }
    {
        // The desktop's store on a session whose bus cannot be reached.
        const QByteArray previousBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-test-bus");
        vantrel::LibsecretSecretStore store;
        EXPECT_TRUE(ftpPasswordFailure([&] { vantrel::saveFTPServerPassword(store, password, ftpPasswordServer); }));
        EXPECT_TRUE(ftpPasswordFailure([&] { vantrel::readFTPServerPassword(store, ftpPasswordServer); }));
        EXPECT_TRUE(ftpPasswordFailure([&] { vantrel::saveFTPServerPassword(store, QString(), ftpPasswordServer); }));
        qputenv("DBUS_SESSION_BUS_ADDRESS", previousBus);
    }
    const QStringList lines = capture.lines();
    // The operations were logged (saves, removals and every failure) ...
    EXPECT_GE(lines.filter("FTPServerPassword").size(), 10) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.filter("SecretStore").isEmpty()) << lines.join('\n').toStdString();
    // ... and never with the password, whole or in part, nor the server's id in the clear.
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
        EXPECT_FALSE(line.contains("Tr0ub4dor")) << line.toStdString();
        EXPECT_FALSE(line.contains("6f9619ff", Qt::CaseInsensitive)) << line.toStdString();
    }
}
