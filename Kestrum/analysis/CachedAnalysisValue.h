#pragma once

#include "Kestrum/analysis/ImageAnalysisKind.h"
#include "Kestrum/analysis/ImageAnalysisResults.h"

#include <QImage>

#include <optional>
#include <variant>

namespace kestrum {

// One cached analysis result, of the case that belongs to its kind.
struct CachedAnalysisValue {
    struct ExposureWarning {
        QImage mask;
        friend bool operator==(const ExposureWarning&, const ExposureWarning&) = default;
    };
    struct FocusPeaking {
        QImage mask;
        friend bool operator==(const FocusPeaking&, const FocusPeaking&) = default;
    };
    std::variant<HistogramData, ExposureWarning, FocusPeaking, SubjectDetectionResult> value;

    // The field of `results` that belongs to `kind` (every focus-peaking kind
    // takes the focus-peaking mask); nothing when that field is absent.
    static std::optional<CachedAnalysisValue> from(const ImageAnalysisResults& results, const ImageAnalysisKind& kind);
    // Puts the value into its field of `results`.
    void fill(ImageAnalysisResults& results) const;

    // What the value is charged against the cache's limit: a mask its bytes
    // per row × height (0 without rows, the largest cost on overflow), a
    // histogram 4 bytes a bin, a subject detection 128 a subject, at least 128.
    qint64 cost() const;
    static qint64 maskCost(qint64 bytesPerRow, qint64 height);

    friend bool operator==(const CachedAnalysisValue&, const CachedAnalysisValue&) = default;
};

} // namespace kestrum
