#pragma once

#include "Kestrum/analysis/ImageAnalysisResults.h"

#include <exception>
#include <variant>

namespace kestrum {

// What a subscriber of the analysis service receives: results taken from
// the cache (`cached`), or everything known once the analysis ran
// (`completed`).
struct ImageAnalysisUpdate {
    enum class Kind { cached, completed };

    static ImageAnalysisUpdate cached(ImageAnalysisResults results) { return {Kind::cached, std::move(results)}; }
    static ImageAnalysisUpdate completed(ImageAnalysisResults results) { return {Kind::completed, std::move(results)}; }

    Kind kind;
    ImageAnalysisResults results;

    friend bool operator==(const ImageAnalysisUpdate&, const ImageAnalysisUpdate&) = default;
};

// An element of an analysis stream: an update, or the error that ends it.
using ImageAnalysisUpdateResult = std::variant<ImageAnalysisUpdate, std::exception_ptr>;

} // namespace kestrum
