#pragma once

#include "persistence/legacy/LegacyFrameConfig.h"
#include "persistence/legacy/LegacyJPEGConversionConfig.h"
#include "persistence/legacy/LegacyWatermarkConfig.h"

#include "Kestrum/core/Error.h"
#include "Kestrum/metadata/StripMetadataOptions.h"
#include "Kestrum/workflow/DNGConvertConfig.h"
#include "Kestrum/workflow/ResizeConfig.h"

#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <variant>

namespace vantrel::persistence {

// The ten kinds of step of the earlier desktop release, with their payloads.
// They are only ever read.
namespace LegacyWorkflowStepKinds {
struct ConvertToJPEG {
    LegacyJPEGConversionConfig config;
    friend bool operator==(const ConvertToJPEG&, const ConvertToJPEG&) = default;
};
struct Resize {
    kestrum::ResizeConfig config;
    friend bool operator==(const Resize&, const Resize&) = default;
};
struct Watermark {
    LegacyWatermarkConfig config;
    friend bool operator==(const Watermark&, const Watermark&) = default;
};
struct Frame {
    LegacyFrameConfig config;
    friend bool operator==(const Frame&, const Frame&) = default;
};
struct StripMetadata {
    kestrum::StripMetadataOptions options;
    friend bool operator==(const StripMetadata&, const StripMetadata&) = default;
};
struct ApplyIPTC {
    QUuid templateID;
    friend bool operator==(const ApplyIPTC&, const ApplyIPTC&) = default;
};
struct ConvertToDNG {
    kestrum::DNGConvertConfig config;
    friend bool operator==(const ConvertToDNG&, const ConvertToDNG&) = default;
};
struct ExtractEmbeddedJPEG {
    friend bool operator==(const ExtractEmbeddedJPEG&, const ExtractEmbeddedJPEG&) = default;
};
struct ApplyCrop {
    friend bool operator==(const ApplyCrop&, const ApplyCrop&) = default;
};
struct ConvertToFormat {
    friend bool operator==(const ConvertToFormat&, const ConvertToFormat&) = default;
};
} // namespace LegacyWorkflowStepKinds

using LegacyWorkflowStepKind =
    std::variant<LegacyWorkflowStepKinds::ConvertToJPEG, LegacyWorkflowStepKinds::Resize,
                 LegacyWorkflowStepKinds::Watermark, LegacyWorkflowStepKinds::Frame,
                 LegacyWorkflowStepKinds::StripMetadata, LegacyWorkflowStepKinds::ApplyIPTC,
                 LegacyWorkflowStepKinds::ConvertToDNG, LegacyWorkflowStepKinds::ExtractEmbeddedJPEG,
                 LegacyWorkflowStepKinds::ApplyCrop, LegacyWorkflowStepKinds::ConvertToFormat>;

// The step reader's own failures: no kind could be recognised, or a kind that
// needs a payload has no object under its name.
class LegacyWorkflowStepDecodingError : public kestrum::Error {
public:
    enum class Kind { unknown, missingConfiguration };
    explicit LegacyWorkflowStepDecodingError(Kind kind) : kind(kind) {}
    QString message() const override;

    Kind kind;
};

// One element of a legacy steps array.
struct LegacyWorkflowStep {
    LegacyWorkflowStepKind kind;

    // Reads one element, wrapped ({"kind": {...}}) or bare, in the type form
    // ({"type": name, payload key: payload}) or the case form ({name: {payload
    // key: payload}}); the case form takes the first key in document order.
    // Throws LegacyWorkflowStepDecodingError or kestrum::DecodingError.
    static LegacyWorkflowStep decode(const nlohmann::ordered_json& element);

    friend bool operator==(const LegacyWorkflowStep&, const LegacyWorkflowStep&) = default;
};

} // namespace vantrel::persistence
