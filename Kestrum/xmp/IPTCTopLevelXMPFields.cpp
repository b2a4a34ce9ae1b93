#include "Kestrum/xmp/IPTCTopLevelXMPFields.h"

namespace kestrum::detail {

std::optional<QString> XMPTextForm::read(const XMPValueReader& reader, const char* ns, const char* name) const
{
    return reader.text(ns, name);
}

void XMPTextForm::write(XMPMeta& meta, const PatchValue<QString>& patch, const char* ns, const char* name) const
{
    writeTextPatch(meta, patch, ns, name);
}

std::optional<bool> XMPBooleanForm::read(const XMPValueReader& reader, const char* ns, const char* name) const
{
    return reader.boolean(ns, name);
}

void XMPBooleanForm::write(XMPMeta& meta, const PatchValue<bool>& patch, const char* ns, const char* name) const
{
    writeBoolPatch(meta, patch, ns, name);
}

std::optional<qint64> XMPIntegerForm::read(const XMPValueReader& reader, const char* ns, const char* name) const
{
    return reader.integer(ns, name);
}

void XMPIntegerForm::write(XMPMeta& meta, const PatchValue<qint64>& patch, const char* ns, const char* name) const
{
    writeIntPatch(meta, patch, ns, name);
}

std::optional<QDateTime> XMPDateForm::read(const XMPValueReader& reader, const char* ns, const char* name) const
{
    return reader.date(ns, name);
}

void XMPDateForm::write(XMPMeta& meta, const PatchValue<QDateTime>& patch, const char* ns, const char* name) const
{
    writeDatePatch(meta, patch, ns, name);
}

std::optional<AltLang> XMPAltLangForm::read(const XMPValueReader& reader, const char* ns, const char* name) const
{
    return reader.altLang(ns, name);
}

void XMPAltLangForm::write(XMPMeta& meta, const PatchValue<AltLang>& patch, const char* ns, const char* name) const
{
    writeAltLang(meta, patch, ns, QString::fromLatin1(name));
}

std::optional<std::vector<QString>> XMPTextListForm::read(const XMPValueReader& reader, const char* ns,
                                                          const char* name) const
{
    return reader.textList(ns, name);
}

void XMPTextListForm::write(XMPMeta& meta, const PatchValue<std::vector<QString>>& patch, const char* ns,
                            const char* name) const
{
    writeTextListPatch(meta, patch, ns, name, kind);
}

std::vector<QString> decimalTexts(const std::vector<qint64>& numbers)
{
    std::vector<QString> texts;
    texts.reserve(numbers.size());
    for (const qint64 number : numbers)
        texts.push_back(QString::number(number));
    return texts;
}

std::optional<std::vector<qint64>> wholeNumbers(const std::vector<QString>& texts)
{
    std::vector<qint64> numbers;
    for (const QString& text : texts) {
        if (const std::optional<std::int64_t> number = XMPValueReader::wholeNumber(text))
            numbers.push_back(*number);
    }
    return numbers;
}

} // namespace kestrum::detail
