#pragma once

#include "Kestrum/model/MediaAsset.h"
#include "Kestrum/templates/CodeReplacementTable.h"
#include "Kestrum/templates/TemplateOutputStyle.h"
#include "Kestrum/templates/TemplateSequence.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace kestrum {

// How one rendering is done. The member defaults are the values callers
// pass when they have no particular choice; the output style is always
// chosen by the caller.
struct TemplateRenderOptions {
    TemplateOutputStyle outputStyle = TemplateOutputStyle::display;
    // The file being named; absent means the item's primary file.
    std::optional<MediaAsset> asset{};
    // What a token without a value becomes when missing values are replaced.
    QString missingValue = QStringLiteral("Unknown");
    // Replace tokens without a value in display style too.
    bool replaceMissingDisplayValues = false;
    // Session variable values by key ("Client" for "{Session.Client}").
    QHash<QString, QString> sessionVariables{};
    // The numbering of the run and this item's 0-based position in it.
    std::optional<TemplateSequence> sequence{};
    qint64 sequenceIndex = 0;
    // The ingest's own numbering and this item's position in it.
    std::optional<TemplateSequence> ingestSequence{};
    std::optional<qint64> ingestSequenceIndex{};
    // Number of items in the run.
    std::optional<qint64> batchSize{};
    // Image number of the item; only positive numbers are used.
    std::optional<qint64> imageNumber{};
    // The enabled code-replacement tables, searched in this order.
    std::vector<CodeReplacementTable> codeReplacements{};
    // Delimiter of inline codes ("=NYY=").
    QString codeReplacementDelimiter = QStringLiteral("=");
};

} // namespace kestrum
