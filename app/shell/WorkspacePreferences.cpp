#include "app/shell/WorkspacePreferences.h"

#include "Kestrum/core/Preferences.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantrel {

WorkspacePreferences::WorkspacePreferences(std::shared_ptr<kestrum::Preferences> preferences, QObject* parent)
    : QObject(parent), preferences_(std::move(preferences)),
      isSidebarVisible_(preferences_->coercedBoolValue(sidebarVisibleKey, true)),
      sidebarWidth_(readDouble(sidebarWidthKey, 250)),
      isRightPanelVisible_(preferences_->coercedBoolValue(rightPanelVisibleKey, true)),
      rightPanelWidth_(std::max(readDouble(rightPanelWidthKey, minimumRightPanelWidth), minimumRightPanelWidth)),
      rightPanelOrder_(readRightPanelOrder()),
      isRightPanelWorkflowsExpanded_(preferences_->coercedBoolValue(rightPanelWorkflowsExpandedKey, true)),
      isRightPanelFileInfoExpanded_(preferences_->coercedBoolValue(rightPanelFileInfoExpandedKey, true)),
      isRightPanelEXIFCorrectionsExpanded_(preferences_->coercedBoolValue(rightPanelEXIFCorrectionsExpandedKey, true)),
      isRightPanelIPTCEditorExpanded_(preferences_->coercedBoolValue(rightPanelIPTCEditorExpandedKey, true)),
      isRightPanelStatisticsExpanded_(preferences_->coercedBoolValue(rightPanelStatisticsExpandedKey, true)),
      automaticFileWatchingEnabled_(preferences_->coercedBoolValue(automaticFileWatchingEnabledKey, true)),
      gridItemSize_(std::clamp(readDouble(gridItemSizeKey, 160), minimumGridItemSize, maximumGridItemSize)),
      showGridImageNumbers_(preferences_->coercedBoolValue(showGridImageNumbersKey, false)),
      sidebarFoldersExpanded_(preferences_->coercedBoolValue(sidebarFoldersExpandedKey, true)),
      sidebarVolumesExpanded_(preferences_->coercedBoolValue(sidebarVolumesExpandedKey, true)),
      sidebarNetworkLocationsExpanded_(preferences_->coercedBoolValue(sidebarNetworkLocationsExpandedKey, true)),
      sidebarRemoteLocationsExpanded_(preferences_->coercedBoolValue(sidebarRemoteLocationsExpandedKey, true)),
      sidebarApplePhotosExpanded_(preferences_->coercedBoolValue(sidebarApplePhotosExpandedKey, false))
{
}

double WorkspacePreferences::readDouble(const QString& key, double defaultValue) const
{
    const std::optional<QVariant> value = preferences_->value(key);
    if (!value)
        return defaultValue;
    switch (value->typeId()) {
    case QMetaType::Bool:
        return value->toBool() ? 1 : 0;
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value->toDouble();
    case QMetaType::QString: {
        bool isNumber = false;
        const double number = value->toString().trimmed().toDouble(&isNumber);
        return isNumber && std::isfinite(number) ? number : 0;
    }
    default:
        return 0;
    }
}

std::vector<RightPanelID> WorkspacePreferences::readRightPanelOrder() const
{
    std::vector<RightPanelID> order;
    const std::optional<QVariant> stored = preferences_->value(rightPanelOrderKey);
    if (stored && stored->typeId() == QMetaType::QVariantList) {
        const QVariantList entries = stored->toList();
        const bool allTexts = std::all_of(entries.begin(), entries.end(),
                                          [](const QVariant& entry) { return entry.typeId() == QMetaType::QString; });
        if (allTexts) {
            for (const QVariant& entry : entries) {
                if (const auto section = kestrum::enumFromString<RightPanelID>(entry.toString()))
                    order.push_back(*section);
            }
        }
    }
    for (RightPanelID section : canonicalRightPanelOrder()) {
        if (std::find(order.begin(), order.end(), section) == order.end())
            order.push_back(section);
    }
    return order;
}

void WorkspacePreferences::assignBool(bool& stored, bool value, const QString& key, Signal changed)
{
    const bool differs = stored != value;
    stored = value;
    preferences_->setValue(key, value);
    if (differs)
        emit(this->*changed)();
}

void WorkspacePreferences::assignDouble(double& stored, double value, const QString& key, Signal changed)
{
    // NaN never equals anything, so it always counts as a change.
    const bool differs = !(stored == value);
    stored = value;
    preferences_->setValue(key, value);
    if (differs)
        emit(this->*changed)();
}

void WorkspacePreferences::writeRightPanelOrder()
{
    QVariantList names;
    for (RightPanelID section : rightPanelOrder_)
        names.append(kestrum::toString(section));
    preferences_->setValue(rightPanelOrderKey, names);
}

void WorkspacePreferences::setIsSidebarVisible(bool visible)
{
    assignBool(isSidebarVisible_, visible, sidebarVisibleKey, &WorkspacePreferences::isSidebarVisibleChanged);
}

void WorkspacePreferences::setSidebarWidth(double width)
{
    assignDouble(sidebarWidth_, width, sidebarWidthKey, &WorkspacePreferences::sidebarWidthChanged);
}

void WorkspacePreferences::setIsRightPanelVisible(bool visible)
{
    assignBool(isRightPanelVisible_, visible, rightPanelVisibleKey, &WorkspacePreferences::isRightPanelVisibleChanged);
}

void WorkspacePreferences::setRightPanelWidth(double width)
{
    assignDouble(rightPanelWidth_, width, rightPanelWidthKey, &WorkspacePreferences::rightPanelWidthChanged);
}

void WorkspacePreferences::setRightPanelOrder(std::vector<RightPanelID> order)
{
    const bool differs = order != rightPanelOrder_;
    rightPanelOrder_ = std::move(order);
    writeRightPanelOrder();
    if (differs)
        emit rightPanelOrderChanged();
}

void WorkspacePreferences::moveRightPanel(RightPanelID section, int offset)
{
    const auto found = std::find(rightPanelOrder_.begin(), rightPanelOrder_.end(), section);
    if (found == rightPanelOrder_.end())
        return;
    const auto position = static_cast<qint64>(found - rightPanelOrder_.begin());
    const qint64 target = position + offset;
    if (target < 0 || target >= static_cast<qint64>(rightPanelOrder_.size()))
        return;
    std::swap(rightPanelOrder_[static_cast<std::size_t>(position)], rightPanelOrder_[static_cast<std::size_t>(target)]);
    writeRightPanelOrder();
    emit rightPanelOrderChanged();
}

void WorkspacePreferences::setIsRightPanelWorkflowsExpanded(bool expanded)
{
    assignBool(isRightPanelWorkflowsExpanded_, expanded, rightPanelWorkflowsExpandedKey,
               &WorkspacePreferences::isRightPanelWorkflowsExpandedChanged);
}

void WorkspacePreferences::setIsRightPanelFileInfoExpanded(bool expanded)
{
    assignBool(isRightPanelFileInfoExpanded_, expanded, rightPanelFileInfoExpandedKey,
               &WorkspacePreferences::isRightPanelFileInfoExpandedChanged);
}

void WorkspacePreferences::setIsRightPanelEXIFCorrectionsExpanded(bool expanded)
{
    assignBool(isRightPanelEXIFCorrectionsExpanded_, expanded, rightPanelEXIFCorrectionsExpandedKey,
               &WorkspacePreferences::isRightPanelEXIFCorrectionsExpandedChanged);
}

void WorkspacePreferences::setIsRightPanelIPTCEditorExpanded(bool expanded)
{
    assignBool(isRightPanelIPTCEditorExpanded_, expanded, rightPanelIPTCEditorExpandedKey,
               &WorkspacePreferences::isRightPanelIPTCEditorExpandedChanged);
}

void WorkspacePreferences::setIsRightPanelStatisticsExpanded(bool expanded)
{
    assignBool(isRightPanelStatisticsExpanded_, expanded, rightPanelStatisticsExpandedKey,
               &WorkspacePreferences::isRightPanelStatisticsExpandedChanged);
}

void WorkspacePreferences::setAutomaticFileWatchingEnabled(bool enabled)
{
    assignBool(automaticFileWatchingEnabled_, enabled, automaticFileWatchingEnabledKey,
               &WorkspacePreferences::automaticFileWatchingEnabledChanged);
}

void WorkspacePreferences::setGridItemSize(double size)
{
    assignDouble(gridItemSize_, size, gridItemSizeKey, &WorkspacePreferences::gridItemSizeChanged);
}

bool WorkspacePreferences::adjustGridItemSize(int steps)
{
    if (steps == 0)
        return false;
    const double adjusted =
        std::clamp(gridItemSize_ + gridItemSizeStep * steps, minimumGridItemSize, maximumGridItemSize);
    if (adjusted == gridItemSize_)
        return false;
    setGridItemSize(adjusted);
    return true;
}

void WorkspacePreferences::setShowGridImageNumbers(bool shows)
{
    assignBool(showGridImageNumbers_, shows, showGridImageNumbersKey,
               &WorkspacePreferences::showGridImageNumbersChanged);
}

void WorkspacePreferences::setSidebarFoldersExpanded(bool expanded)
{
    assignBool(sidebarFoldersExpanded_, expanded, sidebarFoldersExpandedKey,
               &WorkspacePreferences::sidebarFoldersExpandedChanged);
}

void WorkspacePreferences::setSidebarVolumesExpanded(bool expanded)
{
    assignBool(sidebarVolumesExpanded_, expanded, sidebarVolumesExpandedKey,
               &WorkspacePreferences::sidebarVolumesExpandedChanged);
}

void WorkspacePreferences::setSidebarNetworkLocationsExpanded(bool expanded)
{
    assignBool(sidebarNetworkLocationsExpanded_, expanded, sidebarNetworkLocationsExpandedKey,
               &WorkspacePreferences::sidebarNetworkLocationsExpandedChanged);
}

void WorkspacePreferences::setSidebarRemoteLocationsExpanded(bool expanded)
{
    assignBool(sidebarRemoteLocationsExpanded_, expanded, sidebarRemoteLocationsExpandedKey,
               &WorkspacePreferences::sidebarRemoteLocationsExpandedChanged);
}

void WorkspacePreferences::setSidebarApplePhotosExpanded(bool expanded)
{
    assignBool(sidebarApplePhotosExpanded_, expanded, sidebarApplePhotosExpandedKey,
               &WorkspacePreferences::sidebarApplePhotosExpandedChanged);
}

} // namespace vantrel
