#include "Kestrum/stacks/StackMutation.h"

namespace kestrum {

const std::vector<CullableRef>& StackMutation::refs() const
{
    static const std::vector<CullableRef> none;
    return std::visit(
        [](const auto& mutation) -> const std::vector<CullableRef>& {
            using Case = std::decay_t<decltype(mutation)>;
            if constexpr (std::is_same_v<Case, Create>)
                return mutation.members;
            else if constexpr (std::is_same_v<Case, Dissolve> || std::is_same_v<Case, Merge>)
                return none;
            else
                return mutation.refs;
        },
        value);
}

} // namespace kestrum
