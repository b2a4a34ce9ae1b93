#pragma once

#include "Kestrum/core/Json.h"

#include <QByteArray>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace kestrum {

struct CodeReplacementFile;

// The stored form of a code-replacement file: JSON object with "id", "url",
// "bookmarkData" (left out when absent; absent or null when read) and
// "isEnabled".
struct CodeReplacementFileReference {
    QUuid id;
    QUrl url;
    std::optional<QByteArray> bookmarkData;
    bool isEnabled = true;

    friend bool operator==(const CodeReplacementFileReference&, const CodeReplacementFileReference&) = default;

    static CodeReplacementFileReference fromFile(const CodeReplacementFile& file);
};

void to_json(Json& j, const CodeReplacementFileReference& value);
void from_json(const Json& j, CodeReplacementFileReference& value);

} // namespace kestrum
