#include "app/keybindings/KeyGesture.h"

#include <array>
#include <utility>

namespace vantrel {

namespace {

const QString deleteKey = QString(QChar(0x7F));
const QString forwardDeleteKey = QString(QChar(0xF728));

// The unshifted and shifted characters of the keys that carry two.
constexpr std::array<std::pair<char, char>, 21> shiftPairs{{
    {'1', '!'}, {'2', '@'},  {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'}, {'7', '&'},
    {'8', '*'}, {'9', '('},  {'0', ')'}, {'-', '_'}, {'=', '+'}, {'[', '{'}, {']', '}'},
    {';', ':'}, {'\'', '"'}, {',', '<'}, {'.', '>'}, {'/', '?'}, {'`', '~'}, {'\\', '|'},
}};

struct SpecialKey {
    char16_t character;
    const char* name;
    Qt::Key code;
};

constexpr std::array<SpecialKey, 14> specialKeys{{
    {0x1B, "Esc", Qt::Key_Escape},
    {0x09, "Tab", Qt::Key_Tab},
    {0x0D, "Return", Qt::Key_Return},
    {0x03, "Enter", Qt::Key_Enter},
    {0x20, "Space", Qt::Key_Space},
    {0x7F, "Delete", Qt::Key_Backspace},
    {0xF728, "Forward Delete", Qt::Key_Delete},
    {0xF700, "Up", Qt::Key_Up},
    {0xF701, "Down", Qt::Key_Down},
    {0xF702, "Left", Qt::Key_Left},
    {0xF703, "Right", Qt::Key_Right},
    {0xF729, "Home", Qt::Key_Home},
    {0xF72B, "End", Qt::Key_End},
    {0xF72C, "Page Up", Qt::Key_PageUp},
}};

const SpecialKey* specialKey(const QString& key)
{
    if (key.size() != 1)
        return nullptr;
    for (const SpecialKey& special : specialKeys) {
        if (key.at(0).unicode() == special.character)
            return &special;
    }
    return nullptr;
}

} // namespace

QSet<QString> KeyGesture::matchingKeys(const QString& key, KeyModifierSet modifiers)
{
    if (key.isEmpty())
        return {};
    QSet<QString> keys{key};
    if (modifiers.contains(KeyModifierSet::shift) && key.size() == 1) {
        for (const auto& [plain, shifted] : shiftPairs) {
            if (key.at(0) == QLatin1Char(plain))
                keys.insert(QString(QLatin1Char(shifted)));
            else if (key.at(0) == QLatin1Char(shifted))
                keys.insert(QString(QLatin1Char(plain)));
        }
    }
    if (key.size() == 1) {
        keys.insert(key.toLower());
        keys.insert(key.toUpper());
    }
    if (key == deleteKey)
        keys.insert(forwardDeleteKey);
    else if (key == forwardDeleteKey)
        keys.insert(deleteKey);
    return keys;
}

bool KeyGesture::matches(const KeyGesture& a, const KeyGesture& b)
{
    return a.modifiers == b.modifiers && matchingKeys(a.key, a.modifiers).intersects(matchingKeys(b.key, b.modifiers));
}

QString KeyGesture::displayString(const QString& key, KeyModifierSet modifiers)
{
    QString text;
    if (modifiers.contains(KeyModifierSet::control))
        text += QStringLiteral("Meta+");
    if (modifiers.contains(KeyModifierSet::option))
        text += QStringLiteral("Alt+");
    if (modifiers.contains(KeyModifierSet::shift))
        text += QStringLiteral("Shift+");
    if (modifiers.contains(KeyModifierSet::command))
        text += QStringLiteral("Ctrl+");
    if (const SpecialKey* special = specialKey(key))
        return text + QLatin1String(special->name);
    return text + key.toUpper();
}

QKeySequence KeyGesture::keySequence() const
{
    int code = 0;
    if (const SpecialKey* special = specialKey(key)) {
        code = special->code;
    } else {
        const QKeySequence parsed = QKeySequence::fromString(key.toLower(), QKeySequence::PortableText);
        if (key.size() != 1 || parsed.isEmpty())
            return {};
        code = parsed[0].key();
    }
    Qt::KeyboardModifiers qtModifiers;
    if (modifiers.contains(KeyModifierSet::command))
        qtModifiers |= Qt::ControlModifier;
    if (modifiers.contains(KeyModifierSet::shift))
        qtModifiers |= Qt::ShiftModifier;
    if (modifiers.contains(KeyModifierSet::option))
        qtModifiers |= Qt::AltModifier;
    if (modifiers.contains(KeyModifierSet::control))
        qtModifiers |= Qt::MetaModifier;
    return QKeySequence(QKeyCombination(qtModifiers, Qt::Key(code)));
}

void to_json(kestrum::Json& json, const KeyGesture& gesture)
{
    json = kestrum::Json::object();
    json["key"] = gesture.key;
    json["modifiers"] = static_cast<quint64>(gesture.modifiers.rawValue());
}

void from_json(const kestrum::Json& json, KeyGesture& gesture)
{
    gesture.key = kestrum::requiredField<QString>(json, "key");
    gesture.modifiers = KeyModifierSet(qint64(kestrum::requiredField<quint64>(json, "modifiers")));
}

} // namespace vantrel
