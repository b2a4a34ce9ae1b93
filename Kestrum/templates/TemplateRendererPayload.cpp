#include "Kestrum/templates/TemplateRenderer.h"

#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateSubject.h"

namespace kestrum {

namespace {

constexpr int maximumPasses = 5;

// Whether a non-empty text goes through substitution: it holds a token, or
// code-replacement tables may turn plain codes in it into text.
bool needsSubstitution(const QString& text, const TemplateRenderOptions& options)
{
    return text.contains(u'{') || !options.codeReplacements.empty();
}

} // namespace

std::optional<QString> TemplateRenderer::renderTextField(const std::optional<QString>& text,
                                                         const TemplateVariableMap& values,
                                                         const TemplateRenderOptions& options)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    if (!needsSubstitution(*text, options))
        return text;
    const QString rendered = substitute(*text, values, options);
    if (rendered.isEmpty())
        return std::nullopt;
    return rendered;
}

std::optional<AltLang> TemplateRenderer::renderLanguageAlternative(const std::optional<AltLang>& value,
                                                                   const TemplateVariableMap& values,
                                                                   const TemplateRenderOptions& options)
{
    if (!value)
        return std::nullopt;
    AltLang result = *value;
    result.defaultValue = renderTextField(value->defaultValue, values, options);
    if (result.languageVariants) {
        QHash<QString, QString> variants;
        for (auto it = value->languageVariants->constBegin(); it != value->languageVariants->constEnd(); ++it) {
            if (const auto rendered = renderTextField(it.value(), values, options))
                variants.insert(it.key(), *rendered);
        }
        result.languageVariants = std::move(variants); // present, even when empty now
    }
    return result;
}

std::optional<std::vector<QString>> TemplateRenderer::renderTextList(const std::optional<std::vector<QString>>& list,
                                                                     const TemplateVariableMap& values,
                                                                     const TemplateRenderOptions& options)
{
    if (!list)
        return std::nullopt;
    std::vector<QString> result = *list;
    for (QString& element : result) {
        if (element.isEmpty() || !needsSubstitution(element, options))
            continue;
        const QString rendered = substitute(element, values, options);
        if (!rendered.isEmpty())
            element = rendered;
    }
    return result;
}

TemplateVariableMap TemplateRenderer::variablesWithoutTokens(const TemplateVariableMap& values)
{
    TemplateVariableMap kept;
    kept.reserve(values.size());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!containsVariableToken(it.value()))
            kept.insert(it.key(), it.value());
    }
    return kept;
}

XMPPayload TemplateRenderer::renderPayloadFields(const XMPPayload& payload, const TemplateSubject& subject,
                                                 const TemplateRenderOptions& options) const
{
    TemplateRenderOptions displayOptions = options;
    displayOptions.outputStyle = TemplateOutputStyle::display;
    const TemplateVariableMap values = variablesWithoutTokens(variableValues(subject, displayOptions));

    XMPPayload result = payload;
    const auto text = [&](std::optional<QString>& field) { field = renderTextField(field, values, displayOptions); };
    const auto alt = [&](std::optional<AltLang>& field) {
        field = renderLanguageAlternative(field, values, displayOptions);
    };
    const auto list = [&](std::optional<std::vector<QString>>& field) {
        field = renderTextList(field, values, displayOptions);
    };

    IPTCCore& core = result.iptcCore;
    for (auto* field : {&core.headline, &core.intellectualGenre, &core.category, &core.city, &core.provinceState,
                        &core.country, &core.countryCode, &core.sublocation, &core.creditLine, &core.source,
                        &core.creatorJobTitle, &core.descriptionWriter, &core.jobId, &core.instructions})
        text(*field);
    if (core.creatorContactInfo) {
        ContactInfo& contact = *core.creatorContactInfo;
        for (auto* field : {&contact.address, &contact.city, &contact.country, &contact.emailWork, &contact.phoneWork,
                            &contact.postalCode, &contact.region, &contact.webUrl})
            text(*field);
    }
    for (auto* field : {&core.altTextAccessibility, &core.extendedDescriptionAccessibility, &core.description,
                        &core.title, &core.copyrightNotice, &core.usageTerms})
        alt(*field);
    for (auto* field : {&core.keywords, &core.sceneCodes, &core.subjectCodes, &core.creatorNames})
        list(*field);

    IPTCExtension& ext = result.iptcExtension;
    for (auto* field : {&ext.aiPromptInformation, &ext.aiPromptWriterName, &ext.aiSystemUsed, &ext.aiSystemVersionUsed,
                        &ext.additionalModelInfo, &ext.webStatementOfRights})
        text(*field);
    alt(ext.eventName);
    for (auto* field : {&ext.eventIds, &ext.personNames, &ext.modelReleaseIds, &ext.organizationNames,
                        &ext.organizationCodes, &ext.propertyReleaseIds})
        list(*field);
    return result;
}

XMPPayload TemplateRenderer::renderPayload(const XMPPayload& templatePayload, const TemplateSubject& subject,
                                           const TemplateRenderOptions& options) const
{
    const auto pass = [&](const XMPPayload& overlaid) {
        TemplateSubject passSubject = subject;
        overlayIPTCCore(overlaid.iptcCore, passSubject.xmpPayload.iptcCore);
        overlayIPTCExtension(overlaid.iptcExtension, passSubject.xmpPayload.iptcExtension);
        return renderPayloadFields(templatePayload, passSubject, options);
    };

    XMPPayload previous = pass(templatePayload);
    for (int i = 1; i < maximumPasses; ++i) {
        XMPPayload next = pass(previous);
        if (next == previous)
            break;
        previous = std::move(next);
    }
    return previous.normalized();
}

} // namespace kestrum
