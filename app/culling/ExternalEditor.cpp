#include "app/culling/ExternalEditor.h"

#include <QCoreApplication>

namespace vantrel {

namespace {

constexpr quint64 commandFlag = 0x100000;
constexpr quint64 shiftFlag = 0x20000;
constexpr quint64 optionFlag = 0x80000;
constexpr quint64 controlFlag = 0x40000;

std::optional<KeyGesture> decodeKeyBinding(const kestrum::Json& value)
{
    try {
        return value.get<KeyGesture>();
    } catch (const std::exception&) {
    }
    try {
        ExternalEditor::LegacyKeyBinding legacy;
        legacy.key = kestrum::requiredField<QString>(value, "key");
        legacy.modifierFlags = kestrum::requiredField<quint64>(value, "modifierFlags");
        return legacy.gesture();
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace

QString ExternalEditor::storedText(FileTypePreference preference)
{
    return preference == FileTypePreference::preferProcessed ? QStringLiteral("processed") : QStringLiteral("raw");
}

QString ExternalEditor::label(FileTypePreference preference)
{
    return preference == FileTypePreference::preferProcessed
               ? QCoreApplication::translate("ExternalEditor", "Prefer JPEG")
               : QCoreApplication::translate("ExternalEditor", "Prefer RAW");
}

KeyGesture ExternalEditor::LegacyKeyBinding::gesture() const
{
    KeyModifierSet modifiers;
    if (modifierFlags & commandFlag)
        modifiers.insert(KeyModifierSet::command);
    if (modifierFlags & shiftFlag)
        modifiers.insert(KeyModifierSet::shift);
    if (modifierFlags & optionFlag)
        modifiers.insert(KeyModifierSet::option);
    if (modifierFlags & controlFlag)
        modifiers.insert(KeyModifierSet::control);
    return KeyGesture{key, modifiers};
}

void to_json(kestrum::Json& json, const ExternalEditor& editor)
{
    json = kestrum::Json::object();
    json["bundleIdentifier"] = editor.bundleIdentifier;
    json["name"] = editor.name;
    kestrum::putOptional(json, "appPath", editor.appPath);
    kestrum::putOptional(json, "keyBinding", editor.keyBinding);
    json["fileTypePreference"] = ExternalEditor::storedText(editor.fileTypePreference);
}

void from_json(const kestrum::Json& json, ExternalEditor& editor)
{
    editor.bundleIdentifier = kestrum::requiredField<QString>(json, "bundleIdentifier");
    editor.name = kestrum::requiredField<QString>(json, "name");
    editor.appPath = kestrum::optionalField<QString>(json, "appPath");
    editor.keyBinding.reset();
    if (const auto it = json.find("keyBinding"); it != json.end() && !it->is_null())
        editor.keyBinding = decodeKeyBinding(*it);
    editor.fileTypePreference = ExternalEditor::FileTypePreference::preferRaw;
    if (const auto it = json.find("fileTypePreference");
        it != json.end() && it->is_string() && it->get<std::string>() == "processed")
        editor.fileTypePreference = ExternalEditor::FileTypePreference::preferProcessed;
}

} // namespace vantrel
