#pragma once

#include "app/browser/MediaGridSection.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestrum {
struct EXIFData;
}

namespace vantrel {

// Sections of the grid by stack and by the EXIF values of each item's main
// file (camera, lens, ISO speed, GPS location). Items whose details are not
// loaded yet sit in the last, "unknown" (or "Ungrouped") section until a
// later build sees their details. Pure functions of their arguments.
namespace MetadataSectionBuilder {

// Groups by the trimmed stack id, ordered by the capture date of each
// stack's first item; "Ungrouped" last.
std::vector<MediaGridSection> stackSections(const std::vector<MediaGridItemPresentation>& presentations,
                                            bool descending);
std::vector<MediaGridSection> cameraSections(const std::vector<MediaGridItemPresentation>& presentations,
                                             bool descending);
std::vector<MediaGridSection> lensSections(const std::vector<MediaGridItemPresentation>& presentations,
                                           bool descending);
std::vector<MediaGridSection> isoSections(const std::vector<MediaGridItemPresentation>& presentations, bool descending);
std::vector<MediaGridSection> locationSections(const std::vector<MediaGridItemPresentation>& presentations,
                                               bool descending);

// Make and model trimmed; the model alone when it already names the make.
std::optional<QString> cameraName(const kestrum::EXIFData& exif);
// "47.38, 8.54": both coordinates rounded to two decimals, halves away
// from zero.
QString locationKey(double latitude, double longitude);
// The title a cell shows: its file's name when it stands for one file of
// the item, else the item's title.
QString presentationTitle(const MediaGridItemPresentation& presentation);

} // namespace MetadataSectionBuilder

} // namespace vantrel
