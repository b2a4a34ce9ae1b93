#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vantrel::persistence {

// Maps the field keys stored with IPTC templates by earlier releases
// (display labels such as "Caption" or "State / Province", older key forms)
// to the current keys. Keys match the alias table exactly (case, inner
// spaces and punctuation count) after trimming; keys it doesn't hold pass
// through trimmed. Pure; never throws or logs.
namespace IPTCTemplateFieldKeyNormalizer {

// The JSON array of texts normalised; anything else gives the empty list.
QStringList decodeEnabledFieldKeys(const QByteArray& data);
// Current keys in order of first appearance, each once; group keys
// ("Location", "Contact", …) expand to their fields; empty keys are dropped.
QStringList normalizeFieldKeys(const QStringList& keys);

// The JSON object of texts normalised; anything else gives the empty map.
QMap<QString, QString> decodeMergeModes(const QByteArray& data);
// Each mode (unchanged) under its single current key; entries of group keys
// are dropped. Entries are visited in key order, so when two reach the same
// key the later in that order wins.
QMap<QString, QString> normalizeMergeModes(const QMap<QString, QString>& modes);

} // namespace IPTCTemplateFieldKeyNormalizer

} // namespace vantrel::persistence
