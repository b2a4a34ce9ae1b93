#include "app/state/ColorLabelDisplayName.h"

#include "Kestrum/core/Preferences.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

namespace vantrel {
namespace {

QString defaultColorLabelName(kestrum::ColorLabel label)
{
    using kestrum::ColorLabel;
    switch (label) {
    case ColorLabel::red:
        return QCoreApplication::translate("ColorLabel", "Red");
    case ColorLabel::orange:
        return QCoreApplication::translate("ColorLabel", "Orange");
    case ColorLabel::yellow:
        return QCoreApplication::translate("ColorLabel", "Yellow");
    case ColorLabel::green:
        return QCoreApplication::translate("ColorLabel", "Green");
    case ColorLabel::blue:
        return QCoreApplication::translate("ColorLabel", "Blue");
    case ColorLabel::purple:
        return QCoreApplication::translate("ColorLabel", "Purple");
    case ColorLabel::none:
        return QCoreApplication::translate("ColorLabel", "None");
    }
    return {};
}

} // namespace

QString currentDisplayName(kestrum::ColorLabel label, const kestrum::Preferences& preferences)
{
    const QByteArray data = preferences.dataValue(QString::fromLatin1(colorLabelCustomNamesPreferenceKey));
    if (!data.isEmpty()) {
        const auto names = nlohmann::json::parse(data.constData(), data.constData() + data.size(), nullptr, false);
        if (names.is_object()) {
            const auto it = names.find(kestrum::rawValue(label).toStdString());
            if (it != names.end() && it->is_string()) {
                const QString custom = QString::fromStdString(it->get<std::string>());
                if (!custom.trimmed().isEmpty())
                    return custom;
            }
        }
    }
    return defaultColorLabelName(label);
}

} // namespace vantrel
