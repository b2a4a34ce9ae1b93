#include "Kestrum/templates/CodeReplacementFileReference.h"

#include "Kestrum/templates/CodeReplacementFile.h"

namespace kestrum {

CodeReplacementFileReference CodeReplacementFileReference::fromFile(const CodeReplacementFile& file)
{
    return {file.id, file.url, file.bookmarkData, file.isEnabled};
}

void to_json(Json& j, const CodeReplacementFileReference& value)
{
    j = Json::object();
    j["id"] = value.id;
    j["url"] = value.url;
    putOptional(j, "bookmarkData", value.bookmarkData);
    j["isEnabled"] = value.isEnabled;
}

void from_json(const Json& j, CodeReplacementFileReference& value)
{
    value.id = requiredField<QUuid>(j, "id");
    value.url = requiredField<QUrl>(j, "url");
    value.bookmarkData = optionalField<QByteArray>(j, "bookmarkData");
    value.isEnabled = requiredField<bool>(j, "isEnabled");
}

} // namespace kestrum
