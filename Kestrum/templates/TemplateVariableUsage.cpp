#include "Kestrum/templates/TemplateVariableUsage.h"

#include "Kestrum/templates/PhotoMechanicTemplateTranslator.h"

namespace kestrum::TemplateUtilities {

namespace {

bool anyUses(std::span<const std::optional<QString>> templates, const QString& name)
{
    for (const auto& text : templates) {
        if (text && templateUsesVariable(*text, name))
            return true;
    }
    return false;
}

} // namespace

bool templateUsesVariable(const QString& templateText, const QString& name)
{
    const QString translated = PhotoMechanicTemplateTranslator::translatedTemplate(templateText);
    const QString open = u'{' + name;
    for (const QString& ending : {QStringLiteral("}"), QStringLiteral(" |"), QStringLiteral("|"), QStringLiteral(":")}) {
        if (translated.contains(open + ending))
            return true;
    }
    return false;
}

bool usesSequence(std::span<const std::optional<QString>> templates)
{
    return anyUses(templates, QStringLiteral("Sequence"));
}

bool usesIngestSequence(std::span<const std::optional<QString>> templates)
{
    return anyUses(templates, QStringLiteral("IngestSequence"));
}

bool usesTotal(std::span<const std::optional<QString>> templates)
{
    return anyUses(templates, QStringLiteral("Total"));
}

} // namespace kestrum::TemplateUtilities
