#include "app/state/FTPSourceAssembly.h"

#include "app/state/FTPSourceAssemblyError.h"
#include "persistence/records/FTPServerRecord.h"

#include "Kestrum/core/Preferences.h"

#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace vantrel {

namespace {

constexpr qint64 ftpDefaultCacheByteLimit = 26'843'545'600;
constexpr qint64 ftpDefaultCachedPreviewMaxDimension = 2048;

// An integer preference, or a real one cut to an integer; nothing for any
// other kind or a real out of range.
std::optional<qint64> ftpIntegerPreference(const kestrum::Preferences& preferences, const QString& key)
{
    const auto value = preferences.value(key);
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::LongLong)
        return value->toLongLong();
    if (value->typeId() == QMetaType::Double) {
        const double real = std::trunc(value->toDouble());
        if (std::isfinite(real) && real >= -9.2e18 && real <= 9.2e18)
            return static_cast<qint64>(real);
    }
    return std::nullopt;
}

} // namespace

QUrl ftpCacheRootURL()
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (caches.isEmpty())
        throw std::system_error(ENOENT, std::generic_category(), "The user's cache folder is unknown");
    const std::filesystem::path root = std::filesystem::path(caches.toStdString()) / "Vantrel" / "FTP";
    std::error_code error;
    std::filesystem::create_directories(root, error);
    if (error)
        throw std::system_error(error, "Cannot create the FTP cache folder");
    return QUrl::fromLocalFile(QString::fromStdString(root.string()));
}

qint64 ftpCacheByteLimitPreference(const kestrum::Preferences& preferences)
{
    return ftpIntegerPreference(preferences, QStringLiteral("performance.ftpCacheByteLimit"))
        .value_or(ftpDefaultCacheByteLimit);
}

qint64 ftpCachedPreviewMaxDimensionPreference(const kestrum::Preferences& preferences)
{
    return ftpIntegerPreference(preferences, QStringLiteral("performance.ftpCachedPreviewMaxDimension"))
        .value_or(ftpDefaultCachedPreviewMaxDimension);
}

FTPSourceSettings makeFTPSourceConfiguration(const persistence::FTPServerRecord& record, const QString& password,
                                             const kestrum::Preferences& preferences)
{
    const auto protocol = record.serverProtocol();
    if (!protocol)
        throw FTPSourceAssemblyError(FTPSourceAssemblyError::Kind::unsupportedProtocol);
    if (!record.username || record.username->isEmpty())
        throw FTPSourceAssemblyError(FTPSourceAssemblyError::Kind::missingUsername);

    FTPSourceSettings settings;
    settings.cacheRootURL = ftpCacheRootURL();
    settings.sourceIdentifier = record.id.toString(QUuid::WithoutBraces).toLower();
    settings.displayName = record.name;
    settings.host = record.host;
    settings.port = record.port;
    settings.username = *record.username;
    settings.password = password;
    settings.explicitFTPS = *protocol == persistence::FTPServerProtocol::ftps;
    settings.rootPath = record.basePath;
    settings.connectionTimeout = std::chrono::seconds(10);
    settings.cacheByteLimit = record.cacheByteLimit.value_or(ftpCacheByteLimitPreference(preferences));
    settings.cachedImageMaxDimension =
        record.cachedImageMaxDimension.value_or(ftpCachedPreviewMaxDimensionPreference(preferences));
    return settings;
}

} // namespace vantrel
