#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <utility>
#include <vector>

namespace vantrel::persistence {

// One saved keymap: a row of keybinding_presets. `bindingsData` is the JSON
// of the interface's synchronised bindings; the five toggle-mode texts are
// raw values of the key behaviour ("alwaysSet", "toggleOnOff") and are kept
// as written, whatever they hold. `tabSwitchModifiers` is the modifier bit
// set that, with a digit key, switches tabs.
//
// The type has no equality: its store announces every load.
struct KeybindingPresetRecord {
    QUuid id;
    QString name;
    QByteArray bindingsData;
    QString ratingToggleModeRaw;
    QString colorLabelToggleModeRaw;
    QString flagToggleModeRaw;
    QString favoriteToggleModeRaw;
    QString rejectToggleModeRaw;
    qint64 tabSwitchModifiers = 0;
    QDateTime createdDate;
    QDateTime modifiedDate;

    // What a missing or NULL flag, favourite or reject mode reads as.
    static inline const QString defaultLaterToggleModeRaw = QStringLiteral("toggleOnOff");

    static inline const QString databaseTableName = QStringLiteral("keybinding_presets");
    struct Columns {
        static inline const QString name = QStringLiteral("name");
        static inline const QString createdDate = QStringLiteral("createdDate");
    };
    static KeybindingPresetRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;
};

// The preset sync payload: every field under its own name, the id as
// upper-case text, dates as seconds since 2001-01-01 UTC, the bindings as
// Base64. The flag, favourite and reject modes may be missing or null.
void to_json(nlohmann::json& j, const KeybindingPresetRecord& record);
void from_json(const nlohmann::json& j, KeybindingPresetRecord& record);

} // namespace vantrel::persistence
