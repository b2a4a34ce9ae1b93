#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace kestrum {

// Why an image-processing service gave up: the work is not possible with the
// given input (`unsupported`), or it was tried and went wrong (`failed`).
class WorkflowProcessingError : public Error {
public:
    enum class Kind { unsupported, failed };

    static WorkflowProcessingError unsupported(QString text) { return {Kind::unsupported, std::move(text)}; }
    static WorkflowProcessingError failed(QString text) { return {Kind::failed, std::move(text)}; }

    // "Unsupported image processing: " or "Image processing failed: "
    // followed by the text.
    QString message() const override;

    Kind kind;
    QString text;

private:
    WorkflowProcessingError(Kind kind, QString text) : kind(kind), text(std::move(text)) {}
};

} // namespace kestrum
