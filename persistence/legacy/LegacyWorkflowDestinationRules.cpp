// The pure rules for legacy destinations and migration states.
#include "persistence/legacy/LegacyWorkflowMigration.h"

#include <QUrl>

#include <algorithm>

namespace vantrel::persistence::LegacyWorkflowMigration {

using Issue = WorkflowLegacyMigrationIssue;

WorkflowLegacyMigrationIssueSet destinationIssues(const QString& destinationRaw)
{
    const QString kind = destinationRaw.trimmed().toLower();
    if (kind == QLatin1String("nas"))
        return {Issue::nasDestinationUnavailable};
    if (kind == QLatin1String("remote server") || kind == QLatin1String("remoteserver") ||
        kind == QLatin1String("remote"))
        return {Issue::remoteDestinationUnavailable};
    if (kind == QLatin1String("apple photos album") || kind == QLatin1String("applephotosalbum"))
        return {Issue::applePhotosAlbumNeedsReview};
    return {};
}

std::optional<QString> normalizedNASLocation(const QString& text)
{
    QString location = text.trimmed();
    if (location.isEmpty())
        return std::nullopt;
    if (!location.contains(QLatin1String("://")))
        location.prepend(QLatin1String("smb://"));
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("smb") && scheme != QLatin1String("cifs"))
        return std::nullopt;
    if (url.userInfo(QUrl::FullyEncoded).contains(QLatin1Char(':')))
        return std::nullopt;
    const QString host = url.host(QUrl::FullyDecoded).trimmed();
    if (host.isEmpty())
        return std::nullopt;
    const QStringList pieces = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    for (const QString& piece : pieces) {
        if (piece == QLatin1String(".") || piece == QLatin1String("..") || piece.contains(QChar(u'\0')))
            return std::nullopt;
    }
    QUrl rebuilt;
    rebuilt.setScheme(QStringLiteral("smb"));
    if (!url.userName(QUrl::FullyDecoded).isEmpty())
        rebuilt.setUserName(url.userName(QUrl::FullyDecoded), QUrl::DecodedMode);
    rebuilt.setHost(host.toLower(), QUrl::DecodedMode);
    rebuilt.setPort(url.port());
    rebuilt.setPath(QLatin1Char('/') + pieces.join(QLatin1Char('/')), QUrl::DecodedMode);
    if (!rebuilt.isValid())
        return std::nullopt;
    return rebuilt.toString(QUrl::FullyEncoded);
}

const WorkflowLegacyMigrationIssueSet& waitingForFeatureIssues()
{
    static const WorkflowLegacyMigrationIssueSet issues = {
        Issue::imageWatermarkUnavailable,   Issue::metadataStrippingUnavailable, Issue::dngConversionUnavailable,
        Issue::formatConversionUnavailable, Issue::nasDestinationUnavailable,    Issue::remoteDestinationUnavailable};
    return issues;
}

WorkflowLegacyMigrationState migrationState(bool couldNotDecodeSteps, const WorkflowLegacyMigrationIssueSet& issues)
{
    if (couldNotDecodeSteps)
        return WorkflowLegacyMigrationState::unreadable;
    if (issues.empty())
        return WorkflowLegacyMigrationState::converted;
    const auto& waiting = waitingForFeatureIssues();
    if (std::all_of(issues.begin(), issues.end(), [&](Issue issue) { return waiting.contains(issue); }))
        return WorkflowLegacyMigrationState::waitingForFeature;
    return WorkflowLegacyMigrationState::needsReview;
}

} // namespace vantrel::persistence::LegacyWorkflowMigration
