#pragma once

// The passwords of saved FTP and FTPS servers, kept in the user's password
// store (never in the database or a log) under the service
// "com.brenvik.Vantrel.remote-server-password" and the server's UUID as
// lower-case text. Synchronous: each call waits for the store.

#include "platform/SecretStore.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace vantrel {

// Where the password of the server `serverID` is kept.
SecretItemQuery ftpServerPasswordQuery(const QUuid& serverID);

// The server's password; nothing when the store has none. Throws
// FTPServerPasswordKeychainError: invalidPasswordData when the stored bytes
// are not UTF-8, unexpectedStatus when the store fails.
std::optional<QString> readFTPServerPassword(SecretStore& store, const QUuid& serverID);

// Stores `password` as the server's password, replacing the one stored, or
// removes the stored one when `password` is missing or empty (removing
// nothing is no failure). Throws FTPServerPasswordKeychainError
// (unexpectedStatus) when the store fails.
void saveFTPServerPassword(SecretStore& store, const std::optional<QString>& password, const QUuid& serverID);

} // namespace vantrel
