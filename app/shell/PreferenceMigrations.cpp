#include "app/shell/PreferenceMigrations.h"

#include "Kestrum/core/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

namespace vantrel {

namespace {

Q_LOGGING_CATEGORY(lcLegacyPreferences, "com.brenvik.Vantrel.LegacyAppConfigMigrator")

const QString appLanguageKey = QStringLiteral("appLanguage");
const QString systemLanguage = QStringLiteral("system");
const QString legacyMigrationVersionKey = QStringLiteral("migration.legacyAppPreferences.version");
const QString thumbnailConcurrencyKey = QStringLiteral("perf.thumbnailConcurrency");
const QString rawDecoderSemanticsVersionKey = QStringLiteral("performance.thumbnailRawDecoderSemanticsVersion");
const QString thumbnailRawDecoderKey = QStringLiteral("image.thumbnailRawDecoder");

// The folders translations are installed in, beside the program and in the
// shared data folder of its prefix.
QStringList translationFolders()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {programFolder.filePath(QStringLiteral("translations")),
            programFolder.filePath(QStringLiteral("../share/vantrel/translations"))};
}

qint64 allowedThreadCount(double stored)
{
    if (stored <= 2)
        return 2;
    if (stored <= 4)
        return 4;
    if (stored <= 6)
        return 6;
    return 8;
}

} // namespace

QString storedAppLanguage(const kestrum::Preferences& preferences)
{
    return preferences.stringValue(appLanguageKey, systemLanguage);
}

bool applyStoredLanguage(const kestrum::Preferences& preferences, QCoreApplication& application)
{
    const QString language = storedAppLanguage(preferences);
    const QLocale locale = language == systemLanguage ? QLocale::system() : QLocale(language);
    auto* translator = new QTranslator(&application);
    for (const QString& folder : translationFolders()) {
        if (translator->load(locale, QStringLiteral("vantrel"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

void migrateLegacyAppPreferences(kestrum::Preferences& preferences)
{
    if (preferences.integerValue(legacyMigrationVersionKey, 0) >= 1)
        return;
    const long migrated = 0;
    preferences.setValue(legacyMigrationVersionKey, 1);
    qCInfo(lcLegacyPreferences, "Migrated %ld legacy app preference values", migrated);
}

void migrateStoredRenditionPreferences(kestrum::Preferences& preferences)
{
    const std::optional<QVariant> concurrency = preferences.value(thumbnailConcurrencyKey);
    if (concurrency && (concurrency->typeId() == QMetaType::LongLong || concurrency->typeId() == QMetaType::Double))
        preferences.setValue(thumbnailConcurrencyKey, allowedThreadCount(concurrency->toDouble()));

    if (preferences.integerValue(rawDecoderSemanticsVersionKey, 0) > 0)
        return;
    const std::optional<QVariant> decoder = preferences.value(thumbnailRawDecoderKey);
    if (decoder && decoder->typeId() == QMetaType::QString && decoder->toString() == QLatin1String("libRaw"))
        preferences.setValue(thumbnailRawDecoderKey, QStringLiteral("embedded"));
    preferences.setValue(rawDecoderSemanticsVersionKey, 1);
}

} // namespace vantrel
