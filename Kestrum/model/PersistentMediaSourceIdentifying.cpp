#include "Kestrum/model/PersistentMediaSourceIdentifying.h"

#include <QStringList>

namespace kestrum {

namespace {

bool isValidRemoteComponent(QStringView component)
{
    if (component.isEmpty() || component == u"." || component == u"..")
        return false;
    for (const QChar c : component) {
        if (c == u'/' || c == u'\\' || c == QChar(0) || c == u'\r' || c == u'\n')
            return false;
    }
    return true;
}

// The components of an absolute remote path; nothing when it is not one.
// "/" alone has no components.
std::optional<QList<QStringView>> remotePathComponents(QStringView path)
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    QList<QStringView> components;
    if (path.size() == 1)
        return components;
    for (const QStringView component : path.mid(1).split(u'/')) {
        if (!isValidRemoteComponent(component))
            return std::nullopt;
        components.append(component);
    }
    return components;
}

} // namespace

PersistentMediaSourceIdentifying::~PersistentMediaSourceIdentifying() = default;

std::optional<PersistentCullableKey> persistentKeyKeepingRawValue(const PersistentMediaSourceID& sourceID,
                                                                  const MediaEndpointID& ownEndpointID,
                                                                  const CullableRef& ref)
{
    if (ref.endpointID != ownEndpointID)
        return std::nullopt;
    return PersistentCullableKey{sourceID, ref.rawValue};
}

std::optional<PersistentCullableKey> persistentKeyForRemotePath(const PersistentMediaSourceID& sourceID,
                                                                const MediaEndpointID& ownEndpointID,
                                                                const CullableRef& ref, QStringView scopeFolder,
                                                                bool scopeIsRecursive)
{
    if (ref.endpointID != ownEndpointID)
        return std::nullopt;
    const auto item = remotePathComponents(ref.rawValue);
    const auto scope = remotePathComponents(scopeFolder);
    if (!item || !scope)
        return std::nullopt;

    // Strictly below the scope; exactly one level below unless recursive.
    if (item->size() <= scope->size())
        return std::nullopt;
    if (!scopeIsRecursive && item->size() != scope->size() + 1)
        return std::nullopt;
    for (qsizetype i = 0; i < scope->size(); ++i) {
        if (item->at(i) != scope->at(i))
            return std::nullopt;
    }

    QString rawID;
    for (const QStringView component : *item) {
        rawID += u'/';
        rawID += component;
    }
    return PersistentCullableKey{sourceID, rawID};
}

} // namespace kestrum
