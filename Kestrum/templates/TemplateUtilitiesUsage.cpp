#include "Kestrum/templates/PhotoMechanicTemplateTranslator.h"
#include "Kestrum/templates/TemplateUtilities.h"

namespace kestrum {

namespace {

bool anyUses(std::span<const std::optional<QString>> templates, const QString& name)
{
    for (const auto& text : templates) {
        if (text && TemplateUtilities::templateUsesVariable(*text, name))
            return true;
    }
    return false;
}

} // namespace

bool TemplateUtilities::templateUsesVariable(const QString& templateText, const QString& name)
{
    const QString translated = PhotoMechanicTemplateTranslator::translatedTemplate(templateText);
    const QString open = u'{' + name;
    for (const QString& ending :
         {QStringLiteral("}"), QStringLiteral(" |"), QStringLiteral("|"), QStringLiteral(":")}) {
        if (translated.contains(open + ending))
            return true;
    }
    return false;
}

bool TemplateUtilities::usesSequence(std::span<const std::optional<QString>> templates)
{
    return anyUses(templates, QStringLiteral("Sequence"));
}

bool TemplateUtilities::usesIngestSequence(std::span<const std::optional<QString>> templates)
{
    return anyUses(templates, QStringLiteral("IngestSequence"));
}

bool TemplateUtilities::usesTotal(std::span<const std::optional<QString>> templates)
{
    return anyUses(templates, QStringLiteral("Total"));
}

} // namespace kestrum
