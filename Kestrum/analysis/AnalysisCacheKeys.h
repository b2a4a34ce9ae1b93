#pragma once

// The keys the analysis service files its results and its running
// analyses under. Internal to the service.

#include "Kestrum/analysis/ImageAnalysisKind.h"
#include "Kestrum/analysis/ImageAnalysisRequest.h"
#include "Kestrum/analysis/ImageAnalysisSourceFingerprint.h"

namespace kestrum {

// Everything that decides what an analysis of one item computes.
struct AnalysisSourceKey {
    ImageAnalysisSourceFingerprint fingerprint;
    qint64 maxDimension = 0;
    qint64 subjectDetectionMaxDimension = 0;
    ImageRenditionPreferences preferences;

    static AnalysisSourceKey of(const ImageAnalysisRequest& request, const ImageAnalysisSourceFingerprint& fingerprint)
    {
        return {fingerprint, request.maxDimension, request.subjectDetectionMaxDimension, request.preferences};
    }

    friend bool operator==(const AnalysisSourceKey&, const AnalysisSourceKey&) = default;
};

// One cached result: a focus-peaking result is filed under its threshold
// and colour.
struct AnalysisCacheKey {
    AnalysisSourceKey source;
    ImageAnalysisKind kind;

    friend bool operator==(const AnalysisCacheKey&, const AnalysisCacheKey&) = default;
};

// One running analysis: the kinds computed together, whatever the order in
// which they were asked for.
struct AnalysisWorkKey {
    AnalysisSourceKey source;
    ImageAnalysisKinds kinds;

    friend bool operator==(const AnalysisWorkKey&, const AnalysisWorkKey&) = default;
};

inline size_t qHash(const AnalysisSourceKey& key, size_t seed = 0) noexcept
{
    seed = qHash(key.fingerprint, seed);
    return qHashMulti(seed, key.maxDimension, key.subjectDetectionMaxDimension, key.preferences);
}

inline size_t qHash(const AnalysisCacheKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.source, key.kind.stableKey());
}

inline size_t qHash(const AnalysisWorkKey& key, size_t seed = 0) noexcept
{
    seed = qHash(key.source, seed);
    // The set is ordered by stable key, so the order of insertion does not
    // reach the hash.
    for (const auto& kind : key.kinds)
        seed = qHash(kind.stableKey(), seed);
    return seed;
}

} // namespace kestrum

template <> struct std::hash<kestrum::AnalysisCacheKey> {
    size_t operator()(const kestrum::AnalysisCacheKey& key) const noexcept { return kestrum::qHash(key); }
};
template <> struct std::hash<kestrum::AnalysisWorkKey> {
    size_t operator()(const kestrum::AnalysisWorkKey& key) const noexcept { return kestrum::qHash(key); }
};
