#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QPointF>
#include <QRect>
#include <QRectF>

#include <optional>

namespace kestrum {

// What subject detection found; stored by case name.
KESTRUM_ENUM(DetectedSubjectKind, humanFace, dog, cat, foregroundSubject)

// The eye state of one face.
struct HumanFaceAnalysis {
    bool leftEyeClosedDetected = false;
    bool rightEyeClosedDetected = false;

    bool isAnyEyeClosed() const { return leftEyeClosedDetected || rightEyeClosedDetected; }

    friend bool operator==(const HumanFaceAnalysis&, const HumanFaceAnalysis&) = default;
};

// One subject found in an image. The box is in unit coordinates of the
// analysed image, origin at its top-left corner, y growing downwards.
struct DetectedSubject {
    DetectedSubjectKind kind;
    QRectF boundingBoxNormalized;
    float confidence = 0;
    double areaRatio = 0;
    double dominanceScore = 0;
    std::optional<HumanFaceAnalysis> humanFaceAnalysis; // faces only
    std::optional<float> humanFaceCaptureQuality;       // faces only

    QPointF center() const { return boundingBoxNormalized.center(); }
    bool isAnyEyeClosed() const { return humanFaceAnalysis && humanFaceAnalysis->isAnyEyeClosed(); }

    // The box in pixels of a width × height image, grown by `margin` times
    // its own size on every side, clipped to the image and widened to whole
    // pixels; the whole image when nothing of it is left.
    QRect imageRect(double width, double height, double margin) const;

    friend bool operator==(const DetectedSubject&, const DetectedSubject&) = default;
};

} // namespace kestrum
