#include "app/rename/CodeReplacementStore.h"

#include "Kestrum/core/Preferences.h"
#include "persistence/stores/CodeReplacementRecordStore.h"

namespace vantrel {

CodeReplacementStore::CodeReplacementStore(std::shared_ptr<kestrum::Preferences> preferences, QObject* parent)
    : QObject(parent), preferences_(std::move(preferences))
{
}

CodeReplacementStore::~CodeReplacementStore() = default;

void CodeReplacementStore::setPersistence(std::shared_ptr<persistence::CodeReplacementRecordStore> persistence)
{
    persistence_ = std::move(persistence);
}

std::optional<QString> CodeReplacementStore::normalisedDelimiter(const QString& text)
{
    for (const QChar character : text) {
        if (character.isSpace())
            continue;
        if (QStringLiteral("{},;").contains(character))
            return std::nullopt;
        return QString(character);
    }
    return std::nullopt;
}

void CodeReplacementStore::loadSettings()
{
    sourceBookmarks_.clear();
    const std::optional<QVariant> stored = preferences_->value(sourceBookmarksKey);
    if (stored && stored->typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = stored->toMap();
        const bool allData = std::all_of(map.cbegin(), map.cend(),
                                         [](const QVariant& value) { return value.typeId() == QMetaType::QByteArray; });
        if (allData) {
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                sourceBookmarks_.insert(it.key(), it.value().toByteArray());
        }
    }
    const std::optional<QVariant> delimiter = preferences_->value(delimiterKey);
    delimiter_ = QStringLiteral("=");
    if (delimiter && delimiter->typeId() == QMetaType::QString)
        delimiter_ = normalisedDelimiter(delimiter->toString()).value_or(QStringLiteral("="));
    if (preferences_->contains(inlineRequiresClosingKey))
        inlineExpansionRequiresClosingDelimiter_ = preferences_->boolValue(inlineRequiresClosingKey, true);
    inlineExpansionAddsTrailingSpace_ = preferences_->boolValue(inlineAddsTrailingSpaceKey, false);
}

void CodeReplacementStore::saveSettings()
{
    preferences_->setValue(delimiterKey, delimiter_);
    preferences_->setValue(inlineRequiresClosingKey, inlineExpansionRequiresClosingDelimiter_);
    preferences_->setValue(inlineAddsTrailingSpaceKey, inlineExpansionAddsTrailingSpace_);
}

void CodeReplacementStore::setDelimiter(const QString& text)
{
    const std::optional<QString> delimiter = normalisedDelimiter(text);
    if (!delimiter)
        return;
    delimiter_ = *delimiter;
    saveSettings();
}

void CodeReplacementStore::reload()
{
    loadSettings();
    reloadFromPersistence();
}

void CodeReplacementStore::reloadFromPersistence()
{
    files_.clear();
    if (persistence_) {
        persistence_->reload();
        for (const persistence::CodeReplacementRecord& record : persistence_->records()) {
            kestrum::CodeReplacementFile file;
            file.id = record.id;
            // The URL only carries the table's name; it locates no file.
            file.url = QUrl::fromLocalFile(record.name + QStringLiteral(".tsv"));
            file.isEnabled = record.isEnabled;
            file.table = kestrum::CodeReplacementTable::parse(record.name, record.tsvContent);
            files_.push_back(std::move(file));
        }
    }
    emit reloaded();
}

std::vector<kestrum::CodeReplacementTable> CodeReplacementStore::enabledTables() const
{
    std::vector<kestrum::CodeReplacementTable> tables;
    for (const kestrum::CodeReplacementFile& file : files_) {
        if (file.isEnabled)
            tables.push_back(file.table);
    }
    return tables;
}

} // namespace vantrel
