#include "app/state/FTPServerPassword.h"

#include "app/state/FTPServerPasswordKeychainError.h"
#include "platform/SecretStoreError.h"

#include "Kestrum/core/Logging.h"

#include <QStringDecoder>

namespace vantrel {

namespace {

KESTRUM_LOGGING_CATEGORY(lcFTPServerPassword, KESTRUM_LOG_SUBSYSTEM_APP, "FTPServerPassword")

QString ftpPasswordServerText(const QUuid& serverID)
{
    return serverID.toString(QUuid::WithoutBraces).toLower();
}

[[noreturn]] void throwFTPPasswordStoreFailure(const char* operation, const QUuid& serverID,
                                               const SecretStoreError& error)
{
    qCWarning(lcFTPServerPassword, "%s the FTP server password failed: server=%s status=%d", operation,
              qUtf8Printable(kestrum::log::privateValue(ftpPasswordServerText(serverID))), error.status);
    throw FTPServerPasswordKeychainError::unexpectedStatus(error.status);
}

} // namespace

SecretItemQuery ftpServerPasswordQuery(const QUuid& serverID)
{
    return {QStringLiteral("com.brenvik.Vantrel.remote-server-password"), ftpPasswordServerText(serverID)};
}

std::optional<QString> readFTPServerPassword(SecretStore& store, const QUuid& serverID)
{
    std::optional<QByteArray> data;
    try {
        data = store.read(ftpServerPasswordQuery(serverID));
    } catch (const SecretStoreError& error) {
        throwFTPPasswordStoreFailure("Reading", serverID, error);
    }
    if (!data)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString password = decoder.decode(*data);
    if (decoder.hasError()) {
        qCWarning(lcFTPServerPassword, "The stored FTP server password is not UTF-8 text: server=%s",
                  qUtf8Printable(kestrum::log::privateValue(ftpPasswordServerText(serverID))));
        throw FTPServerPasswordKeychainError::invalidPasswordData();
    }
    return password;
}

void saveFTPServerPassword(SecretStore& store, const std::optional<QString>& password, const QUuid& serverID)
{
    const SecretItemQuery query = ftpServerPasswordQuery(serverID);
    const QString server = kestrum::log::privateValue(ftpPasswordServerText(serverID));
    if (!password || password->isEmpty()) {
        try {
            store.remove(query);
        } catch (const SecretStoreError& error) {
            throwFTPPasswordStoreFailure("Removing", serverID, error);
        }
        qCDebug(lcFTPServerPassword, "FTP server password removed: server=%s", qUtf8Printable(server));
        return;
    }
    const QByteArray data = password->toUtf8();
    try {
        if (!store.update(query, data))
            store.add(query, data);
    } catch (const SecretStoreError& error) {
        throwFTPPasswordStoreFailure("Saving", serverID, error);
    }
    qCDebug(lcFTPServerPassword, "FTP server password saved: server=%s", qUtf8Printable(server));
}

} // namespace vantrel
