#pragma once

#include <QString>

namespace kestrum {

// How an attempt at an operation ended. `failed` and `skipped` carry a
// sentence for the user.
class MediaOperationStatus {
public:
    enum class Kind { failed, skipped, success, cancelled };

    static MediaOperationStatus failed(QString message) { return {Kind::failed, std::move(message)}; }
    static MediaOperationStatus skipped(QString message) { return {Kind::skipped, std::move(message)}; }
    static MediaOperationStatus success() { return {Kind::success}; }
    static MediaOperationStatus cancelled() { return {Kind::cancelled}; }

    Kind kind() const { return kind_; }
    // The sentence of `failed` and `skipped`; empty otherwise.
    const QString& message() const { return message_; }

    // The case name; for `failed` and `skipped` followed by the message in
    // parentheses and quotation marks: failed("Disk full").
    QString description() const;

    // Same case; messages compare canonically (equivalent Unicode forms are equal).
    friend bool operator==(const MediaOperationStatus& a, const MediaOperationStatus& b);

private:
    MediaOperationStatus(Kind kind, QString message = {}) : kind_(kind), message_(std::move(message)) {}

    Kind kind_;
    QString message_;
};

} // namespace kestrum
