#include "Kestrum/model/NameReservationTable.h"

#include "Kestrum/core/TextCompare.h"
#include "Kestrum/model/PathText.h"

#include <algorithm>
#include <utility>

namespace kestrum {

namespace {

QStringList sortedUnique(QStringList keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

QStringList keysOf(const std::vector<NameReservationTable::Name>& names)
{
    QStringList keys;
    for (const auto& name : names)
        keys.append(NameReservationTable::key(name));
    return keys;
}

QStringList keysIn(const QStringList& folderPaths, const QString& baseName)
{
    QStringList keys;
    for (const QString& folder : folderPaths)
        keys.append(NameReservationTable::key({folder, baseName}));
    return keys;
}

} // namespace

NameReservationTable::Reservation::Reservation(Reservation&& other) noexcept
    : table_(std::exchange(other.table_, nullptr)), keys_(std::exchange(other.keys_, {}))
{
}

NameReservationTable::Reservation& NameReservationTable::Reservation::operator=(Reservation&& other) noexcept
{
    if (this != &other) {
        release();
        table_ = std::exchange(other.table_, nullptr);
        keys_ = std::exchange(other.keys_, {});
    }
    return *this;
}

NameReservationTable::Reservation::~Reservation()
{
    release();
}

void NameReservationTable::Reservation::release()
{
    if (table_ && !keys_.isEmpty())
        table_->release(keys_);
    table_ = nullptr;
    keys_.clear();
}

const std::shared_ptr<NameReservationTable>& NameReservationTable::processWide()
{
    static const auto table = std::make_shared<NameReservationTable>();
    return table;
}

QString NameReservationTable::key(const Name& name)
{
    // Names compare by canonical equivalence, as the names of files do for
    // the user.
    return standardizedPath(name.folderPath) + QChar(u'\0') + toNFC(name.baseName);
}

bool NameReservationTable::isHeld(const Name& name) const
{
    const std::lock_guard lock(mutex_);
    return held_.contains(key(name));
}

bool NameReservationTable::anyHeld(const QStringList& keys) const
{
    return std::any_of(keys.begin(), keys.end(), [this](const QString& key) { return held_.contains(key); });
}

NameReservationTable::Reservation NameReservationTable::take(QStringList keys)
{
    for (const QString& key : keys)
        held_.insert(key);
    return Reservation(this, std::move(keys));
}

void NameReservationTable::release(const QStringList& keys)
{
    {
        const std::lock_guard lock(mutex_);
        for (const QString& key : keys)
            held_.remove(key);
    }
    released_.notify_all();
}

std::optional<NameReservationTable::Reservation> NameReservationTable::reserve(const std::vector<Name>& names,
                                                                               std::stop_token stop)
{
    QStringList keys = sortedUnique(keysOf(names));
    std::unique_lock lock(mutex_);
    if (!released_.wait(lock, stop, [&] { return !anyHeld(keys); }))
        return std::nullopt;
    return take(std::move(keys));
}

std::optional<NameReservationTable::BaseNameReservation>
NameReservationTable::reserveBaseName(const BaseNameRequest& request, std::stop_token stop)
{
    const QStringList currentKeys = keysOf(request.currentNames);
    const bool overwrites = request.collisionPolicy == NameCollisionPolicy::overwrite;
    const QStringList requestedKeys = keysIn(request.folderPaths, request.requestedBaseName);

    std::unique_lock lock(mutex_);
    const bool ready =
        released_.wait(lock, stop, [&] { return !anyHeld(currentKeys) && !(overwrites && anyHeld(requestedKeys)); });
    if (!ready)
        return std::nullopt;

    const BaseNameTakenCheck isTaken = [&](const QString& candidate) -> std::optional<QString> {
        if (anyHeld(keysIn(request.folderPaths, candidate)))
            return candidate;
        return request.existingFileName ? request.existingFileName(candidate) : std::nullopt;
    };
    BaseNameResolution resolution =
        request.timestamp ? resolveBaseNameWithTimestamp(request.requestedBaseName, request.collisionPolicy,
                                                         request.separator, isTaken, *request.timestamp)
                          : resolveBaseName(request.requestedBaseName, request.collisionPolicy, request.separator,
                                            isTaken, request.clock);
    if (resolution.isSkipped())
        return BaseNameReservation{std::move(resolution), Reservation()};

    // The lock has been held since the wait ended: every name checked free
    // is still free, and all of them are taken together.
    Reservation reservation =
        take(sortedUnique(currentKeys + keysIn(request.folderPaths, *resolution.resolvedBaseName)));
    return BaseNameReservation{std::move(resolution), std::move(reservation)};
}

} // namespace kestrum
