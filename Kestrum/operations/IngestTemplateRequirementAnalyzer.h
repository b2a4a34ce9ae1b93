#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum {

// Tells from naming templates whether rendering them needs an item's EXIF
// data, or its details at all (EXIF, metadata, video). Scans the text for
// the variables concerned rather than parsing it; names are matched with
// their exact letter case, after translating the other program's
// lower-case variable forms.
class IngestTemplateRequirementAnalyzer {
public:
    IngestTemplateRequirementAnalyzer() = delete;

    // Names whose values come from capture date, image size, camera, lens,
    // exposure, GPS or video properties.
    static const QStringList& exifVariableNames();
    // Names whose values come from the item's own metadata.
    static const QStringList& metadataVariableNames();

    static bool requiresEXIF(const QString& templateText, const std::optional<QString>& secondTemplate = {});
    // EXIF or metadata names, or any "{IPTC." field.
    static bool requiresDetails(const QString& templateText, const std::optional<QString>& secondTemplate = {});

    // Both templates translated and joined by one space.
    static QString combinedTemplateText(const QString& templateText, const std::optional<QString>& secondTemplate);
};

} // namespace kestrum
