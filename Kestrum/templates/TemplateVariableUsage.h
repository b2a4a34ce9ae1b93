#pragma once

#include <QString>

#include <optional>
#include <span>

namespace kestrum {

// Whether templates use the numbering variables at all, which decides
// whether the sequence settings of an ingest, rename or workflow matter.
namespace TemplateUtilities {

// Whether `templateText`, after translating Photo Mechanic tokens, contains
// "{name}", "{name |", "{name|" or "{name:" (case-sensitive; a blank after
// the opening brace is not seen).
bool templateUsesVariable(const QString& templateText, const QString& name);

// Whether any present template uses "Sequence", "IngestSequence" or
// "Total"; absent templates are skipped.
bool usesSequence(std::span<const std::optional<QString>> templates);
bool usesIngestSequence(std::span<const std::optional<QString>> templates);
bool usesTotal(std::span<const std::optional<QString>> templates);

} // namespace TemplateUtilities
} // namespace kestrum
