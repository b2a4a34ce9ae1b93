#pragma once

#include "Kestrum/model/BaseNameResolution.h"
#include "Kestrum/model/NameCollisionPolicy.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {

// The base names that renames, creations and moves into local folders are
// working on, so that requests of one call and of concurrent calls never
// resolve to the same name and never change files another request is
// working on. Every endpoint of the process shares processWide() unless it
// is given a table of its own (tests do).
//
// A name is a base name in a folder, keyed by the folder's standardized
// path, a NUL character and the base name. A request takes every name it
// needs at once, under the table's lock: it waits (holding nothing) until
// all of them are free, then holds them all until its Reservation is
// released. As no request ever holds names while it waits for others, two
// requests that each need a name of the other (X renamed to Y while Y is
// renamed to X) run one after the other instead of blocking each other.
class NameReservationTable {
public:
    struct Name {
        QString folderPath;
        QString baseName;
        friend bool operator==(const Name&, const Name&) = default;
    };

    // The names held for one request. Releasing it (or destroying it) frees
    // them and wakes waiting requests. Must not outlive its table.
    class Reservation {
    public:
        Reservation() = default;
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        ~Reservation();

        void release();
        bool isEmpty() const { return keys_.isEmpty(); }
        // The keys held, in their canonical (sorted) order.
        const QStringList& keys() const { return keys_; }

    private:
        friend class NameReservationTable;
        Reservation(NameReservationTable* table, QStringList keys) : table_(table), keys_(std::move(keys)) {}

        NameReservationTable* table_ = nullptr;
        QStringList keys_;
    };

    // One item's new base name to find and hold.
    struct BaseNameRequest {
        QString requestedBaseName;
        NameCollisionPolicy collisionPolicy = NameCollisionPolicy::skip;
        QString separator = filesystemCollisionSeparator.toString();
        // The folders the item's new files go into.
        QStringList folderPaths;
        // The names the files carry now, when the request renames them in
        // place; held together with the new name.
        std::vector<Name> currentNames;
        // Whether any new file under a candidate would land on an existing
        // file other than the item's own (ItemFileNames::firstExistingFileName).
        // Asked under the table's lock: it must be quick and must not use the
        // table.
        BaseNameTakenCheck existingFileName;
        RequestClock clock = currentRequestTime;
        // The timestamp text of appendTimestamp; when absent it is made from
        // `clock`.
        std::optional<QString> timestamp;
    };

    struct BaseNameReservation {
        BaseNameResolution resolution;
        Reservation reservation; // empty for a skipped request
    };

    NameReservationTable() = default;
    NameReservationTable(const NameReservationTable&) = delete;
    NameReservationTable& operator=(const NameReservationTable&) = delete;

    // The table every endpoint of the process shares by default.
    static const std::shared_ptr<NameReservationTable>& processWide();

    static QString key(const Name& name);

    // Waits until none of `names` is held, then holds them all. Nothing when
    // `stop` is requested first; the caller then fails the request with a
    // conflict.
    std::optional<Reservation> reserve(const std::vector<Name>& names, std::stop_token stop = {});

    // Resolves the request's base name under its collision policy and holds
    // it in every folder of the request, together with `currentNames`, all
    // at once. A candidate is taken when another request holds it in any of
    // the folders or `existingFileName` names a file for it. The request
    // waits while any of its current names is held; under `overwrite` also
    // while its requested name is held (it cannot move to another one).
    // Nothing when `stop` is requested while waiting.
    std::optional<BaseNameReservation> reserveBaseName(const BaseNameRequest& request, std::stop_token stop = {});

    bool isHeld(const Name& name) const;

private:
    bool anyHeld(const QStringList& keys) const;
    Reservation take(QStringList keys);
    void release(const QStringList& keys);

    mutable std::mutex mutex_;
    std::condition_variable_any released_;
    QSet<QString> held_; // guarded by mutex_
};

} // namespace kestrum
