#include "persistence/legacy/LegacyWorkflowStep.h"

#include "Kestrum/core/Json.h"

#include <array>
#include <string_view>

namespace vantrel::persistence {
namespace {

using kestrum::Json;
using kestrum::OrderedJson;
using StepError = LegacyWorkflowStepDecodingError;
namespace Kinds = LegacyWorkflowStepKinds;

// The stored names in declaration order, with each kind's payload key (empty
// for the kinds without payload).
struct LegacyStepName {
    std::string_view name;
    std::string_view payloadKey;
};
constexpr std::array<LegacyStepName, 10> legacyStepNames = {{{"convertToJPEG", "config"},
                                                             {"resize", "config"},
                                                             {"watermark", "config"},
                                                             {"frameImage", "config"},
                                                             {"stripMetadata", "options"},
                                                             {"applyIPTC", "templateID"},
                                                             {"convertToDNG", "config"},
                                                             {"extractEmbeddedJPEG", ""},
                                                             {"applyCrop", ""},
                                                             {"convertToFormat", ""}}};

std::optional<std::size_t> legacyStepIndex(std::string_view name)
{
    for (std::size_t i = 0; i < legacyStepNames.size(); ++i) {
        if (legacyStepNames[i].name == name)
            return i;
    }
    return std::nullopt;
}

// The engine types read plain JSON; key order does not matter to them.
Json plainJson(const OrderedJson& value)
{
    return Json::parse(value.dump());
}

template <typename T> T legacyOptional(const Json& object, std::string_view key, T fallback)
{
    return kestrum::optionalField<T>(object, key).value_or(std::move(fallback));
}

LegacyJPEGConversionConfig decodeLegacyJPEG(const Json& j)
{
    LegacyJPEGConversionConfig out;
    out.quality = legacyOptional<double>(j, "quality", 0.9);
    out.maxDimension = kestrum::optionalField<std::int64_t>(j, "maxDimension");
    out.colorSpace = legacyOptional(j, "colorSpace", kestrum::ColorSpaceOption::sRGB);
    return out;
}

LegacyWatermarkConfig decodeLegacyWatermark(const Json& j)
{
    LegacyWatermarkConfig out;
    out.imageBookmarkData = kestrum::optionalField<QByteArray>(j, "imageBookmarkData");
    out.imagePath = kestrum::optionalField<QString>(j, "imagePath");
    out.text = kestrum::optionalField<QString>(j, "text");
    out.fontSize = legacyOptional<double>(j, "fontSize", 48);
    out.position = legacyOptional(j, "position", kestrum::WatermarkPosition::bottomRight);
    out.opacity = legacyOptional<double>(j, "opacity", 0.5);
    out.scale = legacyOptional<double>(j, "scale", 0.15);
    out.margin = legacyOptional<double>(j, "margin", 0.03);
    return out;
}

LegacyFrameConfig decodeLegacyFrame(const Json& j)
{
    LegacyFrameConfig out;
    out.aspectRatio = legacyOptional(j, "aspectRatio", kestrum::FrameAspectRatio{});
    out.padding = legacyOptional<double>(j, "padding", 0.05);
    out.colorHex = legacyOptional(j, "colorHex", QStringLiteral("#FFFFFF"));
    out.maxLongEdge = kestrum::optionalField<std::int64_t>(j, "maxLongEdge");
    return out;
}

// The payload of a kind, read from `container` (an object) under the kind's
// payload key; a missing key fails.
LegacyWorkflowStepKind decodeLegacyPayload(std::size_t index, const OrderedJson& container)
{
    const auto key = legacyStepNames[index].payloadKey;
    const auto payload = [&]() -> Json {
        const auto it = container.find(key);
        if (it == container.end())
            kestrum::throwKeyNotFound(key);
        return plainJson(*it);
    };
    switch (index) {
    case 0:
        return Kinds::ConvertToJPEG{decodeLegacyJPEG(payload())};
    case 1:
        return Kinds::Resize{payload().get<kestrum::ResizeConfig>()};
    case 2:
        return Kinds::Watermark{decodeLegacyWatermark(payload())};
    case 3:
        return Kinds::Frame{decodeLegacyFrame(payload())};
    case 4:
        return Kinds::StripMetadata{payload().get<kestrum::StripMetadataOptions>()};
    case 6:
        return Kinds::ConvertToDNG{payload().get<kestrum::DNGConvertConfig>()};
    case 7:
        return Kinds::ExtractEmbeddedJPEG{};
    case 8:
        return Kinds::ApplyCrop{};
    default:
        return Kinds::ConvertToFormat{};
    }
}

QUuid legacyIPTCConfigTemplate(const OrderedJson& container)
{
    const auto it = container.find("config");
    if (it == container.end())
        kestrum::throwKeyNotFound("config");
    return kestrum::requiredField<QUuid>(plainJson(*it), "templateID");
}

// Type form: {"type": name, payload key: payload}; every failure is final.
LegacyWorkflowStepKind decodeLegacyTypeForm(const OrderedJson& object)
{
    const auto index = legacyStepIndex(object.at("type").get_ref<const std::string&>());
    if (!index)
        throw StepError(StepError::Kind::unknown);
    if (*index == 5) {
        const auto it = object.find("templateID");
        if (it != object.end() && !it->is_null())
            return Kinds::ApplyIPTC{plainJson(*it).get<QUuid>()};
        return Kinds::ApplyIPTC{legacyIPTCConfigTemplate(object)};
    }
    return decodeLegacyPayload(*index, object);
}

// Case form: {name: {payload key: payload}}, the first key in document order.
LegacyWorkflowStepKind decodeLegacyCaseForm(const OrderedJson& object)
{
    if (!object.is_object() || object.empty())
        throw StepError(StepError::Kind::unknown);
    const auto first = object.begin();
    const auto index = legacyStepIndex(first.key());
    if (!index)
        throw StepError(StepError::Kind::unknown);
    if (legacyStepNames[*index].payloadKey.empty())
        return decodeLegacyPayload(*index, OrderedJson::object());
    const OrderedJson& inner = first.value();
    if (!inner.is_object())
        throw StepError(StepError::Kind::missingConfiguration);
    if (*index == 5) {
        const auto it = inner.find("templateID");
        if (it != inner.end()) {
            try {
                return Kinds::ApplyIPTC{plainJson(*it).get<QUuid>()};
            } catch (const kestrum::DecodingError&) {
                // Not a UUID text: the configuration object must name it.
            }
        }
        return Kinds::ApplyIPTC{legacyIPTCConfigTemplate(inner)};
    }
    return decodeLegacyPayload(*index, inner);
}

LegacyWorkflowStepKind decodeLegacyKind(const OrderedJson& value)
{
    if (value.is_object()) {
        const auto type = value.find("type");
        if (type != value.end() && type->is_string())
            return decodeLegacyTypeForm(value);
    }
    return decodeLegacyCaseForm(value);
}

} // namespace

QString LegacyWorkflowStepDecodingError::message() const
{
    return kind == Kind::unknown ? QStringLiteral("Unknown legacy workflow step")
                                 : QStringLiteral("Legacy workflow step without configuration");
}

LegacyWorkflowStep LegacyWorkflowStep::decode(const OrderedJson& element)
{
    if (!element.is_object())
        kestrum::throwTypeMismatch("object", element.type_name());
    if (const auto kind = element.find("kind"); kind != element.end())
        return LegacyWorkflowStep{decodeLegacyKind(*kind)};
    return LegacyWorkflowStep{decodeLegacyKind(element)};
}

} // namespace vantrel::persistence
