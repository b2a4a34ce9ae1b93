#include "Kestrum/operations/MediaOperationStep.h"

#include "Kestrum/operations/EndpointOperationStepContext.h"
#include "Kestrum/operations/MediaOperationStepReading.h"
#include "Kestrum/operations/WorkflowCreateCullableStepContext.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <string_view>

namespace kestrum {
namespace {

void replace(CullableRef& ref, const CullableRef& from, const CullableRef& to)
{
    if (ref == from)
        ref = to;
}

void replaceAll(std::vector<CullableRef>& refs, const CullableRef& from, const CullableRef& to)
{
    for (auto& ref : refs)
        replace(ref, from, to);
}

MediaEndpointOperation replacingRef(MediaEndpointOperation operation, const CullableRef& from, const CullableRef& to)
{
    std::visit(
        [&](auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, MediaEndpointOperation::Rename>) {
                for (auto& request : payload.requests)
                    replace(request.ref, from, to);
            } else if constexpr (std::is_same_v<Payload, MediaEndpointOperation::UpdateMetadata>) {
                for (auto& update : payload.updates) {
                    // The files known for the old item may no longer be its files.
                    if (update.ref == from) {
                        update.ref = to;
                        update.knownAssetRefs.reset();
                    }
                }
            } else {
                replaceAll(payload.refs, from, to);
            }
        },
        operation.value);
    return operation;
}

} // namespace

MediaOperationStep MediaOperationStep::replacingCullableRef(const CullableRef& from, const CullableRef& to) const
{
    const auto* endpointOperation = context_.as<EndpointOperationStepContext>();
    if (!endpointOperation || from == to)
        return *this;
    return MediaOperationStep(MediaOperationStepContext::endpointOperation(
        EndpointOperationStepContext(replacingRef(endpointOperation->operation(), from, to))));
}

QString stepKindSummary(const std::vector<MediaOperationStep>& steps)
{
    if (steps.empty())
        return QStringLiteral("none");
    std::map<std::string_view, int> counts; // ordered by name
    for (const auto& step : steps)
        ++counts[enumName(step.kind())];
    QStringList pairs;
    for (const auto& [name, count] : counts)
        pairs << QStringLiteral("%1:%2").arg(QLatin1String(name.data(), qsizetype(name.size()))).arg(count);
    return pairs.join(QLatin1Char(','));
}

bool stepsClaimCullableForMutation(const std::vector<MediaOperationStep>& steps)
{
    return std::any_of(steps.begin(), steps.end(), [](const auto& step) { return mutatesSubjectItem(step); });
}

bool stepsRemoveSourceItem(const std::vector<MediaOperationStep>& steps)
{
    return std::any_of(steps.begin(), steps.end(), [](const auto& step) { return removesSubjectItem(step); });
}

} // namespace kestrum
