#include "Kestrum/templates/TemplateSequence.h"

#include "Kestrum/core/Json.h"

#include <limits>

namespace kestrum {

namespace {

// Widths beyond this come only from a corrupt stored value; they would
// otherwise allocate without bound.
constexpr qint64 maximumPadding = 255;

} // namespace

const TemplateSequence TemplateSequence::defaultSequence{1, 1};

TemplateSequence::TemplateSequence(qint64 startValue, qint64 padding)
    : startValue(startValue < 0 ? 0 : startValue), padding(padding < 1 ? 1 : padding)
{
}

QString TemplateSequence::textForIndex(qint64 index) const
{
    qint64 n = 0;
    if (__builtin_add_overflow(startValue, index, &n))
        n = index > 0 ? std::numeric_limits<qint64>::max() : 0;
    if (n < 0)
        n = 0;
    return paddedText(n, padding);
}

QString TemplateSequence::paddedText(qint64 value, qint64 padding)
{
    const int width = int(qBound<qint64>(1, padding, maximumPadding));
    return QString::asprintf("%0*lld", width, static_cast<long long>(value));
}

void to_json(nlohmann::json& j, const TemplateSequence& value)
{
    j = nlohmann::json::object();
    j["startValue"] = value.startValue;
    j["padding"] = value.padding;
}

void from_json(const nlohmann::json& j, TemplateSequence& value)
{
    value.startValue = requiredField<qint64>(j, "startValue");
    value.padding = requiredField<qint64>(j, "padding");
}

} // namespace kestrum
