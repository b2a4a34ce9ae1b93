#include "Kestrum/xmp/XMPScalarPatchWriter.h"

#include "Kestrum/xmp/XMPMeta.h"

namespace kestrum {
namespace {

// Deletes for delete; hands the value to `set` for set.
template <typename T, typename Set>
void writePatch(XMPMeta& meta, const XMPPatchValue<T>& patch, QAnyStringView ns, QAnyStringView name, Set set)
{
    if (patch.isDelete())
        meta.deleteProperty(ns, name);
    else if (patch.isSet())
        set(patch.value());
}

} // namespace

void writeTextPatch(XMPMeta& meta, const XMPPatchValue<QString>& patch, QAnyStringView ns, QAnyStringView name)
{
    writePatch(meta, patch, ns, name, [&](const QString& value) { meta.setStringProperty(value, ns, name); });
}

void writeIntPatch(XMPMeta& meta, const XMPPatchValue<std::int64_t>& patch, QAnyStringView ns, QAnyStringView name)
{
    writePatch(meta, patch, ns, name, [&](std::int64_t value) { meta.setIntProperty(value, ns, name); });
}

void writeBoolPatch(XMPMeta& meta, const XMPPatchValue<bool>& patch, QAnyStringView ns, QAnyStringView name)
{
    writePatch(meta, patch, ns, name, [&](bool value) { meta.setBoolProperty(value, ns, name); });
}

void writeDoublePatch(XMPMeta& meta, const XMPPatchValue<double>& patch, QAnyStringView ns, QAnyStringView name)
{
    writePatch(meta, patch, ns, name, [&](double value) { meta.setDoubleProperty(value, ns, name); });
}

void writeDatePatch(XMPMeta& meta, const XMPPatchValue<QDateTime>& patch, QAnyStringView ns, QAnyStringView name)
{
    writePatch(meta, patch, ns, name, [&](const QDateTime& value) { meta.setDateProperty(value, ns, name); });
}

void writeTextListPatch(XMPMeta& meta, const XMPPatchValue<std::vector<QString>>& patch, QAnyStringView ns,
                        QAnyStringView name, XMPArrayKind kind)
{
    writePatch(meta, patch, ns, name, [&](const std::vector<QString>& values) {
        if (!meta.deleteProperty(ns, name))
            return;
        for (const QString& value : values) {
            if (!meta.appendArrayItem(value, ns, name, kind))
                return;
        }
    });
}

} // namespace kestrum
