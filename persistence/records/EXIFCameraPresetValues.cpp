#include "persistence/records/EXIFCameraPresetValues.h"

#include "Kestrum/core/Json.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace vantrel::persistence {

namespace {

// The C library's number syntax in the C locale, whatever the process
// locale: the whole text must be one number, without white space.
std::optional<double> parseShutterSpeedNumber(const std::string& text)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

// The shortest text that reads back as `value`, with at least one digit
// after the decimal point, switching to an exponent below 1e-4 and from
// 1e16 on ("2.0", "0.3", "1e-05", "1.5e+16").
QString shortestDecimalText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const auto e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    const int exponent = std::stoi(scientific.substr(e + 1));
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.erase(0, 1);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    std::string text;
    if (exponent < -4 || exponent >= 16) {
        text = digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        const int magnitude = std::abs(exponent);
        text += std::string(exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
    } else if (exponent >= 0) {
        const size_t integerDigits = size_t(exponent) + 1;
        if (digits.size() <= integerDigits)
            text = digits + std::string(integerDigits - digits.size(), '0') + ".0";
        else
            text = digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    } else {
        text = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    return QString::fromLatin1((negative ? "-" : "") + text);
}

} // namespace

bool EXIFCameraPresetValues::hasValue(EXIFCameraPresetField field) const
{
    switch (field) {
    case EXIFCameraPresetField::make:
        return !make.trimmed().isEmpty();
    case EXIFCameraPresetField::model:
        return !model.trimmed().isEmpty();
    case EXIFCameraPresetField::lensMake:
        return !lensMake.trimmed().isEmpty();
    case EXIFCameraPresetField::lensModel:
        return !lensModel.trimmed().isEmpty();
    case EXIFCameraPresetField::iso:
        return iso.has_value();
    case EXIFCameraPresetField::focalLength:
        return focalLength.has_value();
    case EXIFCameraPresetField::aperture:
        return aperture.has_value();
    case EXIFCameraPresetField::shutterSpeed:
        return shutterSpeedSeconds().has_value();
    case EXIFCameraPresetField::comment:
        return !comment.trimmed().isEmpty();
    }
    return false;
}

std::optional<double> EXIFCameraPresetValues::parseShutterSpeed(const QString& text)
{
    QString cleaned = text.trimmed().toLower();
    if (cleaned.endsWith(u's')) {
        cleaned.chop(1);
        cleaned = cleaned.trimmed();
    }
    const QStringList parts = cleaned.split(u'/');
    std::optional<double> value;
    if (parts.size() == 2) {
        const auto numerator = parseShutterSpeedNumber(parts[0].toStdString());
        const auto denominator = parseShutterSpeedNumber(parts[1].toStdString());
        if (!numerator || !denominator || *denominator == 0)
            return std::nullopt;
        value = *numerator / *denominator;
    } else if (parts.size() == 1) {
        value = parseShutterSpeedNumber(parts[0].toStdString());
    }
    if (!value || !std::isfinite(*value) || !(*value > 0))
        return std::nullopt;
    return value;
}

QString EXIFCameraPresetValues::formatShutterSpeed(std::optional<double> seconds)
{
    if (!seconds || !std::isfinite(*seconds) || !(*seconds > 0))
        return QString();
    const double t = *seconds;
    if (t < 1) {
        const double reciprocal = 1 / t;
        const double rounded = std::round(reciprocal);
        // Beyond a 64-bit integer the fraction form can't be written.
        if (std::abs(reciprocal - rounded) < 0.01 && rounded < 9.2e18)
            return QStringLiteral("1/%1").arg(qint64(rounded));
    }
    return shortestDecimalText(t);
}

void to_json(nlohmann::json& j, const EXIFCameraPresetValues& values)
{
    nlohmann::json fields = nlohmann::json::array();
    for (const auto& field : kestrumEnumCases(static_cast<EXIFCameraPresetField*>(nullptr)))
        if (values.includedFields.contains(field.value))
            fields.push_back(field.value);
    j = nlohmann::json::object();
    j["includedFields"] = std::move(fields);
    j["make"] = values.make;
    j["model"] = values.model;
    j["lensMake"] = values.lensMake;
    j["lensModel"] = values.lensModel;
    kestrum::putOptional(j, "iso", values.iso);
    kestrum::putOptional(j, "focalLength", values.focalLength);
    kestrum::putOptional(j, "aperture", values.aperture);
    j["shutterSpeed"] = values.shutterSpeed;
    j["comment"] = values.comment;
}

void from_json(const nlohmann::json& j, EXIFCameraPresetValues& values)
{
    using kestrum::optionalField;
    using kestrum::requiredField;
    const auto fields = requiredField<nlohmann::json>(j, "includedFields");
    if (!fields.is_array())
        kestrum::throwTypeMismatch("array", fields.type_name());
    values.includedFields.clear();
    for (const auto& field : fields)
        values.includedFields.insert(kestrum::decodeValue<EXIFCameraPresetField>(field));
    values.make = requiredField<QString>(j, "make");
    values.model = requiredField<QString>(j, "model");
    values.lensMake = requiredField<QString>(j, "lensMake");
    values.lensModel = requiredField<QString>(j, "lensModel");
    values.iso = optionalField<qint64>(j, "iso");
    values.focalLength = optionalField<double>(j, "focalLength");
    values.aperture = optionalField<double>(j, "aperture");
    values.shutterSpeed = requiredField<QString>(j, "shutterSpeed");
    values.comment = requiredField<QString>(j, "comment");
}

} // namespace vantrel::persistence
