#pragma once

#include "Kestrum/templates/SessionVariableDescriptor.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace kestrum {

// Session variables: values typed once for a run (project, client,
// photographer) that templates use as "{Session.<key>}".
namespace SessionVariableSupport {

// The key of a token's inner text ("Session.Client | upper" gives
// "Client"); nothing unless the text starts with "Session." (exact case)
// and the key is made of letters and digits only.
std::optional<QString> sessionKey(const QString& tokenText);

// The keys of every session token in the template.
QSet<QString> referencedKeys(const QString& templateText);

// The descriptors of every key any of the templates uses, sorted for
// display.
std::vector<SessionVariableDescriptor> variablesUsed(const QList<QString>& templates);

// Descriptors of the keys, with the known labels ("Client" is "Client
// Name"; an unknown key is its own label), sorted by label in code-point
// order.
std::vector<SessionVariableDescriptor> descriptors(const QSet<QString>& keys);

// The names of the descriptors that have no value other than blanks.
QSet<QString> missingVariables(const std::vector<SessionVariableDescriptor>& descriptors,
                               const QHash<QString, QString>& values);

// The entries whose value is not blank, values kept as they are.
QHash<QString, QString> nonBlankValues(const QHash<QString, QString>& values);

} // namespace SessionVariableSupport
} // namespace kestrum
