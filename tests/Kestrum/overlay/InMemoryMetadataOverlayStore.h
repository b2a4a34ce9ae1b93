#pragma once

// An overlay store held in memory, behaving as the database store does:
// rows hold a payload, or stored text that is valid JSON but not a payload,
// or damaged text. Calls can be made to fail, and a test can act in the
// middle of a read-modify-write.

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/Error.h"
#include "Kestrum/overlay/MediaMetadataOverlayStore.h"

#include <exception>
#include <functional>
#include <mutex>
#include <variant>

namespace kestrum::test {

// The error a failing store throws.
class OverlayStoreTestError : public Error {
public:
    explicit OverlayStoreTestError(QString text) : text_(std::move(text)) {}
    QString message() const override { return text_; }

private:
    QString text_;
};

class InMemoryMetadataOverlayStore : public MediaMetadataOverlayStore {
public:
    // Stored text that is valid JSON but not a payload ({"rating": 3}).
    struct NotAPayload {};
    // Stored text that is not JSON at all.
    struct Damaged {};
    using Row = std::variant<XMPPayload, NotAPayload, Damaged>;

    std::optional<XMPPayload> overlay(const PersistentCullableKey& key) override
    {
        std::optional<XMPPayload> stored;
        {
            std::lock_guard lock(mutex_);
            ++calls_.overlay;
            throwIfFailing(readFailure_);
            stored = payloadOrThrow(key);
        }
        if (afterRead_)
            afterRead_(key);
        return stored;
    }

    std::unordered_map<PersistentCullableKey, XMPPayload>
    overlays(const std::vector<PersistentCullableKey>& keys) override
    {
        std::lock_guard lock(mutex_);
        ++calls_.overlays;
        requestedKeys_.push_back(keys);
        throwIfFailing(readFailure_);
        std::unordered_map<PersistentCullableKey, XMPPayload> found;
        for (const auto& key : keys) {
            const auto row = rows_.find(key);
            if (row != rows_.end() && std::holds_alternative<XMPPayload>(row->second))
                found.insert_or_assign(key, std::get<XMPPayload>(row->second));
        }
        return found;
    }

    void setOverlay(const std::optional<XMPPayload>& payload, const PersistentCullableKey& key) override
    {
        std::lock_guard lock(mutex_);
        ++calls_.setOverlay;
        throwIfFailing(writeFailure_);
        if (payload)
            rows_.insert_or_assign(key, *payload);
        else
            rows_.erase(key);
    }

    void seedOverlays(const std::unordered_map<PersistentCullableKey, XMPPayload>& payloads) override
    {
        std::lock_guard lock(mutex_);
        ++calls_.seedOverlays;
        seeded_.push_back(payloads);
        throwIfFailing(writeFailure_);
        for (const auto& [key, payload] : payloads) {
            const auto row = rows_.find(key);
            // Only a missing row or damaged text is replaced: readable JSON stays.
            if (row == rows_.end() || std::holds_alternative<Damaged>(row->second))
                rows_.insert_or_assign(key, payload);
        }
    }

    MetadataOverlayUpdateOutcome
    updateOverlay(const PersistentCullableKey& key,
                  const std::function<std::optional<XMPPayload>(const std::optional<XMPPayload>&)>& change) override
    {
        std::lock_guard lock(mutex_);
        ++calls_.updateOverlay;
        throwIfFailing(readFailure_);
        MetadataOverlayUpdateOutcome outcome;
        std::optional<XMPPayload> stored;
        if (const auto row = rows_.find(key); row != rows_.end()) {
            if (std::holds_alternative<Damaged>(row->second))
                throw OverlayStoreTestError(QStringLiteral("The stored overlay is not valid JSON."));
            if (std::holds_alternative<NotAPayload>(row->second))
                outcome.replacedUnreadableOverlay = true;
            else
                stored = std::get<XMPPayload>(row->second);
        }
        if (afterRead_)
            afterRead_(key);
        outcome.stored = change(stored);
        throwIfFailing(writeFailure_);
        if (outcome.stored)
            rows_.insert_or_assign(key, *outcome.stored);
        else
            rows_.erase(key);
        return outcome;
    }

    // --- Set-up and inspection

    void put(const PersistentCullableKey& key, Row row)
    {
        std::lock_guard lock(mutex_);
        rows_.insert_or_assign(key, std::move(row));
    }
    std::optional<Row> row(const PersistentCullableKey& key) const
    {
        std::lock_guard lock(mutex_);
        const auto found = rows_.find(key);
        return found == rows_.end() ? std::nullopt : std::optional<Row>(found->second);
    }
    std::optional<XMPPayload> payload(const PersistentCullableKey& key) const
    {
        const auto found = row(key);
        if (!found || !std::holds_alternative<XMPPayload>(*found))
            return std::nullopt;
        return std::get<XMPPayload>(*found);
    }
    size_t rowCount() const
    {
        std::lock_guard lock(mutex_);
        return rows_.size();
    }

    // Every read (or write) throws this from now on; null stops it.
    void failReadsWith(std::exception_ptr error)
    {
        std::lock_guard lock(mutex_);
        readFailure_ = std::move(error);
    }
    void failWritesWith(std::exception_ptr error)
    {
        std::lock_guard lock(mutex_);
        writeFailure_ = std::move(error);
    }
    // Runs after a single-item read (overlay, updateOverlay) found its row,
    // before the write of a read-modify-write; inside the store's lock for
    // updateOverlay, as the database store's transaction would be.
    void setAfterRead(std::function<void(const PersistentCullableKey&)> hook) { afterRead_ = std::move(hook); }

    struct Calls {
        int overlay = 0;
        int overlays = 0;
        int setOverlay = 0;
        int seedOverlays = 0;
        int updateOverlay = 0;
        int total() const { return overlay + overlays + setOverlay + seedOverlays + updateOverlay; }
    };
    Calls calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // The keys of each overlays() call, and the payloads of each seedOverlays() call.
    std::vector<std::vector<PersistentCullableKey>> requestedKeys() const
    {
        std::lock_guard lock(mutex_);
        return requestedKeys_;
    }
    std::vector<std::unordered_map<PersistentCullableKey, XMPPayload>> seeded() const
    {
        std::lock_guard lock(mutex_);
        return seeded_;
    }

private:
    static void throwIfFailing(const std::exception_ptr& failure)
    {
        if (failure)
            std::rethrow_exception(failure);
    }
    std::optional<XMPPayload> payloadOrThrow(const PersistentCullableKey& key) const
    {
        const auto row = rows_.find(key);
        if (row == rows_.end())
            return std::nullopt;
        if (!std::holds_alternative<XMPPayload>(row->second))
            throw OverlayStoreTestError(QStringLiteral("The stored overlay does not decode."));
        return std::get<XMPPayload>(row->second);
    }

    mutable std::recursive_mutex mutex_;
    std::unordered_map<PersistentCullableKey, Row> rows_;
    std::exception_ptr readFailure_;
    std::exception_ptr writeFailure_;
    std::function<void(const PersistentCullableKey&)> afterRead_;
    Calls calls_;
    std::vector<std::vector<PersistentCullableKey>> requestedKeys_;
    std::vector<std::unordered_map<PersistentCullableKey, XMPPayload>> seeded_;
};

} // namespace kestrum::test
