#include "persistence/schema/PresetTableMigrations.h"

namespace vantrel::persistence::PresetTableMigrations {

void createKeybindingPresets(Database& database)
{
    using Type = ColumnType;
    TableDefinition presets(QStringLiteral("keybinding_presets"));
    presets.column(QStringLiteral("id"), Type::text).primaryKey();
    presets.column(QStringLiteral("name"), Type::text).notNull();
    presets.column(QStringLiteral("bindingsData"), Type::blob).notNull();
    presets.column(QStringLiteral("ratingToggleModeRaw"), Type::text).notNull().defaults("alwaysSet");
    presets.column(QStringLiteral("colorLabelToggleModeRaw"), Type::text).notNull().defaults("alwaysSet");
    presets.column(QStringLiteral("tabSwitchModifiers"), Type::integer).notNull().defaults(0);
    presets.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    presets.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(presets);
}

void createNamedDataPresets(Database& database, const QString& table, const QString& dataColumn)
{
    using Type = ColumnType;
    TableDefinition presets(table);
    presets.column(QStringLiteral("id"), Type::text).primaryKey();
    presets.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    presets.column(dataColumn, Type::blob).notNull().defaults(QByteArrayLiteral("{}"));
    presets.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    presets.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(presets);
}

void createIPTCTemplates(Database& database)
{
    using Type = ColumnType;
    TableDefinition templates(QStringLiteral("iptc_templates"));
    templates.column(QStringLiteral("id"), Type::text).primaryKey();
    templates.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    templates.column(QStringLiteral("xmpPayload"), Type::text);
    templates.column(QStringLiteral("enabledFieldsData"), Type::blob).notNull().defaults(QByteArrayLiteral("[]"));
    templates.column(QStringLiteral("mergeModesData"), Type::blob).notNull().defaults(QByteArrayLiteral("{}"));
    templates.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    templates.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(templates);
}

void createTemplatePatterns(Database& database)
{
    using Type = ColumnType;
    TableDefinition patterns(QStringLiteral("template_patterns"));
    patterns.column(QStringLiteral("id"), Type::text).primaryKey();
    patterns.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    patterns.column(QStringLiteral("kindRaw"), Type::text).notNull();
    patterns.column(QStringLiteral("template"), Type::text).notNull().defaults("");
    patterns.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    patterns.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(patterns);
}

void createSessionVariablePresets(Database& database)
{
    using Type = ColumnType;
    TableDefinition presets(QStringLiteral("session_variable_presets"));
    presets.column(QStringLiteral("id"), Type::text).primaryKey();
    presets.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    presets.column(QStringLiteral("valuesData"), Type::blob).notNull().defaults(QByteArrayLiteral("{}"));
    presets.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    presets.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    presets.column(QStringLiteral("lastUsedDate"), Type::datetime);
    database.createTable(presets);
}

void addBooleanCullingToggleModes(Database& database)
{
    for (const QString& column : {QStringLiteral("flagToggleModeRaw"), QStringLiteral("favoriteToggleModeRaw"),
                                  QStringLiteral("rejectToggleModeRaw")})
        database.addColumn(QStringLiteral("keybinding_presets"),
                           ColumnDefinition(column, ColumnType::text).notNull().defaults("toggleOnOff"));
}

void createBinPresets(Database& database)
{
    using Type = ColumnType;
    TableDefinition presets(QStringLiteral("bin_presets"));
    presets.column(QStringLiteral("id"), Type::text).primaryKey();
    presets.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    presets.column(QStringLiteral("configurationData"), Type::blob).notNull().defaults(QByteArrayLiteral("{}"));
    presets.column(QStringLiteral("isActive"), Type::boolean).notNull().defaults(false);
    presets.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    presets.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(presets);
}

void createSavedKeywords(Database& database)
{
    TableDefinition keywords(QStringLiteral("saved_keywords"));
    keywords.column(QStringLiteral("id"), ColumnType::text).primaryKey();
    keywords.column(QStringLiteral("name"), ColumnType::text).notNull();
    database.createTable(keywords);
}

} // namespace vantrel::persistence::PresetTableMigrations
