#include "Kestrum/templates/TemplateVariable.h"

namespace kestrum {

QString TemplateVariable::name() const
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    const auto isBrace = [](QChar c) { return c == u'{' || c == u'}'; };
    while (begin < end && isBrace(value[begin]))
        ++begin;
    while (end > begin && isBrace(value[end - 1]))
        --end;
    return value.sliced(begin, end - begin);
}

} // namespace kestrum
