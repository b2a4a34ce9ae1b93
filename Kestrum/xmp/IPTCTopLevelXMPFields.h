#pragma once

// Field tables of the top-level IPTC Core and IPTC Extension properties:
// each field once, in its record's declaration order, with its property
// (namespace and name), the form its value takes in XMP, and the record
// and patch members it maps to. The readers (IPTCCoreXMPReader,
// IPTCExtensionXMPReader) and the writer (IPTCPatchXMPWriter) go through
// these tables, so they cannot disagree about a property, and the writer
// writes in this order. Structures and lists of structures are read and
// written by IPTCStructureXMPReader and IPTCStructureXMPWriter; their rows
// name the top-level property those write.
//
// Include this only from the readers' and writer's source files.

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/core/PatchValue.h"
#include "Kestrum/metadata/AltLang.h"
#include "Kestrum/metadata/IPTCCore.h"
#include "Kestrum/metadata/IPTCExtension.h"
#include "Kestrum/metadata/IPTCVocabularies.h"
#include "Kestrum/xmp/IPTCCorePatch.h"
#include "Kestrum/xmp/IPTCCoreXMPReader.h"
#include "Kestrum/xmp/IPTCExtensionPatch.h"
#include "Kestrum/xmp/IPTCStructureXMPReader.h"
#include "Kestrum/xmp/IPTCStructureXMPWriter.h"
#include "Kestrum/xmp/XMPArrayKind.h"
#include "Kestrum/xmp/XMPScalarPatchWriter.h"
#include "Kestrum/xmp/XMPValueReader.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <tuple>
#include <vector>

namespace kestrum::detail {

// --- Value forms ------------------------------------------------------------------
//
// A form reads a field's value from the property `ns`/`name` (nothing when
// the property is missing or of another form) and writes a patch value to
// it (see XMPScalarPatchWriter.h and IPTCStructureXMPWriter.h for what
// unchanged, delete and set do).

// A simple text, also when empty.
struct XMPTextForm {
    using Value = QString;
    std::optional<QString> read(const XMPValueReader& reader, const char* ns, const char* name) const;
    void write(XMPMeta& meta, const PatchValue<QString>& patch, const char* ns, const char* name) const;
};

// The toolkit's Boolean.
struct XMPBooleanForm {
    using Value = bool;
    std::optional<bool> read(const XMPValueReader& reader, const char* ns, const char* name) const;
    void write(XMPMeta& meta, const PatchValue<bool>& patch, const char* ns, const char* name) const;
};

// The toolkit's 64-bit integer.
struct XMPIntegerForm {
    using Value = qint64;
    std::optional<qint64> read(const XMPValueReader& reader, const char* ns, const char* name) const;
    void write(XMPMeta& meta, const PatchValue<qint64>& patch, const char* ns, const char* name) const;
};

// An instant, written as a UTC date-time; read only with a time of day.
struct XMPDateForm {
    using Value = QDateTime;
    std::optional<QDateTime> read(const XMPValueReader& reader, const char* ns, const char* name) const;
    void write(XMPMeta& meta, const PatchValue<QDateTime>& patch, const char* ns, const char* name) const;
};

// A language alternative, replaced whole.
struct XMPAltLangForm {
    using Value = AltLang;
    std::optional<AltLang> read(const XMPValueReader& reader, const char* ns, const char* name) const;
    void write(XMPMeta& meta, const PatchValue<AltLang>& patch, const char* ns, const char* name) const;
};

// A list of texts, written as an array of `kind` and read from an array of
// any form.
struct XMPTextListForm {
    using Value = std::vector<QString>;
    XMPArrayKind kind;
    std::optional<std::vector<QString>> read(const XMPValueReader& reader, const char* ns, const char* name) const;
    void write(XMPMeta& meta, const PatchValue<std::vector<QString>>& patch, const char* ns, const char* name) const;
};

// A value stored in another form: `encode` turns a set value into the
// stored one, `decode` turns a stored value back (nothing when it does not
// convert).
template <typename Stored, typename Encode, typename Decode> struct XMPCodedForm {
    Stored stored;
    Encode encode;
    Decode decode;

    auto read(const XMPValueReader& reader, const char* ns, const char* name) const
        -> decltype(decode(std::declval<const typename Stored::Value&>()))
    {
        const std::optional<typename Stored::Value> value = stored.read(reader, ns, name);
        return value ? decode(*value) : std::nullopt;
    }
    template <typename Value>
    void write(XMPMeta& meta, const PatchValue<Value>& patch, const char* ns, const char* name) const
    {
        stored.write(meta, mapPatchValue<typename Stored::Value>(patch, encode), ns, name);
    }
};

// A structure or list of structures, read by `readValue(meta, name)` and
// written by `writeValue(meta, patch, name)`, `name` being the top-level
// property the row names.
template <typename Read, typename Write> struct XMPStructureForm {
    Read readValue;
    Write writeValue;

    auto read(const XMPValueReader& reader, const char*, const char* name) const
    {
        return readValue(reader.meta(), QString::fromLatin1(name));
    }
    template <typename Value>
    void write(XMPMeta& meta, const PatchValue<Value>& patch, const char*, const char* name) const
    {
        writeValue(meta, patch, QString::fromLatin1(name));
    }
};

inline constexpr XMPTextForm xmpText{};
inline constexpr XMPBooleanForm xmpBoolean{};
inline constexpr XMPIntegerForm xmpInteger{};
inline constexpr XMPDateForm xmpDate{};
inline constexpr XMPAltLangForm xmpAltLang{};
inline constexpr XMPTextListForm xmpBag{XMPArrayKind::unordered};
inline constexpr XMPTextListForm xmpSeq{XMPArrayKind::ordered};

// A vocabulary term written as its URI and read as a bare code or behind
// its vocabulary's URI.
template <IPTCVocabularyWithBaseURI Term> constexpr auto xmpVocabularyTerm()
{
    return XMPCodedForm{xmpText, [](Term term) { return uri(term); },
                        [](const QString& text) { return fromURI<Term>(text); }};
}

// Whole numbers as a bag of decimal texts; items that are no whole number
// are skipped when read, so an array of nothing else reads as an empty list.
std::vector<QString> decimalTexts(const std::vector<qint64>& numbers);
std::optional<std::vector<qint64>> wholeNumbers(const std::vector<QString>& texts);

// --- Rows ---------------------------------------------------------------------------

// One field: its property, its form, and the record and patch members it
// maps to (whose value kinds must agree).
template <typename Record, typename Patch, typename Value, typename Form> struct IPTCXMPField {
    std::optional<Value> Record::*recordMember;
    PatchValue<Value> Patch::*patchMember;
    const char* ns;
    const char* name;
    Form form;

    std::optional<Value> read(const XMPValueReader& reader) const { return form.read(reader, ns, name); }
    void write(XMPMeta& meta, const Patch& patch) const { form.write(meta, patch.*patchMember, ns, name); }
};

template <typename Record, typename Patch, typename Value, typename Form>
constexpr IPTCXMPField<Record, Patch, Value, Form> iptcXMPField(std::optional<Value> Record::*recordMember,
                                                                PatchValue<Value> Patch::*patchMember, const char* ns,
                                                                const char* name, Form form)
{
    return {recordMember, patchMember, ns, name, form};
}

// Calls `visit(field)` for every row of a table, in order.
template <typename Fields, typename Visit> void forEachIPTCXMPField(const Fields& fields, Visit&& visit)
{
    std::apply([&](const auto&... field) { (visit(field), ...); }, fields);
}

// --- Tables -------------------------------------------------------------------------

inline constexpr auto iptcCoreXMPFields = [] {
    using namespace XMPNamespace;
    using R = IPTCCore;
    using P = IPTCCorePatch;
    const auto copyrightMarked =
        XMPCodedForm{xmpBoolean, [](CopyrightStatus status) { return status == CopyrightStatus::copyrighted; },
                     [](bool marked) -> std::optional<CopyrightStatus> {
                         return marked ? CopyrightStatus::copyrighted : CopyrightStatus::publicDomain;
                     }};
    const auto contactInfo =
        XMPStructureForm{[](const XMPMeta& meta, const QString&) { return readCreatorContactInfo(meta); },
                         [](XMPMeta& meta, const PatchValue<ContactInfo>& patch, const QString&) {
                             writeCreatorContactInfo(meta, patch);
                         }};
    return std::tuple{
        iptcXMPField(&R::altTextAccessibility, &P::altTextAccessibility, iptcCore, "AltTextAccessibility", xmpAltLang),
        iptcXMPField(&R::extendedDescriptionAccessibility, &P::extendedDescriptionAccessibility, iptcCore,
                     "ExtDescrAccessibility", xmpAltLang),
        iptcXMPField(&R::headline, &P::headline, photoshop, "Headline", xmpText),
        iptcXMPField(&R::description, &P::description, dc, "description", xmpAltLang),
        iptcXMPField(&R::title, &P::title, dc, "title", xmpAltLang),
        iptcXMPField(&R::keywords, &P::keywords, dc, "subject", xmpBag),
        iptcXMPField(&R::intellectualGenre, &P::intellectualGenre, iptcCore, "IntellectualGenre", xmpText),
        iptcXMPField(&R::category, &P::category, photoshop, "Category", xmpText),
        iptcXMPField(&R::sceneCodes, &P::sceneCodes, iptcCore, "Scene", xmpBag),
        iptcXMPField(&R::subjectCodes, &P::subjectCodes, iptcCore, "SubjectCode", xmpBag),
        iptcXMPField(&R::city, &P::city, photoshop, "City", xmpText),
        iptcXMPField(&R::provinceState, &P::provinceState, photoshop, "State", xmpText),
        iptcXMPField(&R::country, &P::country, photoshop, "Country", xmpText),
        iptcXMPField(&R::countryCode, &P::countryCode, iptcCore, "CountryCode", xmpText),
        iptcXMPField(&R::sublocation, &P::sublocation, iptcCore, "Location", xmpText),
        iptcXMPField(&R::copyrightNotice, &P::copyrightNotice, dc, "rights", xmpAltLang),
        iptcXMPField(&R::creditLine, &P::creditLine, photoshop, "Credit", xmpText),
        iptcXMPField(&R::usageTerms, &P::usageTerms, xmpRights, "UsageTerms", xmpAltLang),
        iptcXMPField(&R::copyrightStatus, &P::copyrightStatus, xmpRights, "Marked", copyrightMarked),
        iptcXMPField(&R::source, &P::source, photoshop, "Source", xmpText),
        iptcXMPField(&R::creatorNames, &P::creatorNames, dc, "creator", xmpSeq),
        iptcXMPField(&R::creatorJobTitle, &P::creatorJobTitle, photoshop, "AuthorsPosition", xmpText),
        iptcXMPField(&R::creatorContactInfo, &P::creatorContactInfo, iptcCore, "CreatorContactInfo", contactInfo),
        iptcXMPField(&R::dateCreated, &P::dateCreated, photoshop, "DateCreated", xmpDate),
        iptcXMPField(&R::descriptionWriter, &P::descriptionWriter, photoshop, "CaptionWriter", xmpText),
        iptcXMPField(&R::jobId, &P::jobId, photoshop, "TransmissionReference", xmpText),
        iptcXMPField(&R::instructions, &P::instructions, photoshop, "Instructions", xmpText),
    };
}();

inline constexpr auto iptcExtensionXMPFields = [] {
    using namespace XMPNamespace;
    using R = IPTCExtension;
    using P = IPTCExtensionPatch;
    const auto modelAges = XMPCodedForm{xmpBag, decimalTexts, wholeNumbers};
    // A data-mining term is read only as its whole URI.
    const auto dataMining = XMPCodedForm{xmpText, [](DataMiningPermission term) { return uri(term); },
                                         [](const QString& text) { return fromRawValue<DataMiningPermission>(text); }};
    // Structure lists at a fixed property.
    const auto artworkOrObjects =
        XMPStructureForm{[](const XMPMeta& meta, const QString&) { return readArtworkOrObjects(meta); },
                         [](XMPMeta& meta, const PatchValue<std::vector<ArtworkOrObject>>& patch, const QString&) {
                             writeArtworkOrObjects(meta, patch);
                         }};
    const auto imageRegions =
        XMPStructureForm{[](const XMPMeta& meta, const QString&) { return readImageRegions(meta); },
                         [](XMPMeta& meta, const PatchValue<std::vector<ImageRegion>>& patch, const QString&) {
                             writeImageRegions(meta, patch);
                         }};
    const auto personsWithDetails =
        XMPStructureForm{[](const XMPMeta& meta, const QString&) { return readPersonsWithDetails(meta); },
                         [](XMPMeta& meta, const PatchValue<std::vector<PersonDetails>>& patch, const QString&) {
                             writePersonsWithDetails(meta, patch);
                         }};
    const auto products = XMPStructureForm{[](const XMPMeta& meta, const QString&) { return readProducts(meta); },
                                           [](XMPMeta& meta, const PatchValue<std::vector<Product>>& patch,
                                              const QString&) { writeProducts(meta, patch); }};
    const auto licensors = XMPStructureForm{[](const XMPMeta& meta, const QString&) { return readLicensors(meta); },
                                            [](XMPMeta& meta, const PatchValue<std::vector<Licensor>>& patch,
                                               const QString&) { writeLicensors(meta, patch); }};
    const auto contributors =
        XMPStructureForm{[](const XMPMeta& meta, const QString&) { return readContributors(meta); },
                         [](XMPMeta& meta, const PatchValue<std::vector<EntityWithRole>>& patch, const QString&) {
                             writeContributors(meta, patch);
                         }};
    const auto registryEntries =
        XMPStructureForm{[](const XMPMeta& meta, const QString&) { return readRegistryEntries(meta); },
                         [](XMPMeta& meta, const PatchValue<std::vector<RegistryEntry>>& patch, const QString&) {
                             writeRegistryEntries(meta, patch);
                         }};
    const auto embeddedRights =
        XMPStructureForm{[](const XMPMeta& meta, const QString&) { return readEmbeddedRightsExpressions(meta); },
                         [](XMPMeta& meta, const PatchValue<std::vector<EmbeddedEncodedRightsExpression>>& patch,
                            const QString&) { writeEmbeddedRightsExpressions(meta, patch); }};
    const auto linkedRights =
        XMPStructureForm{[](const XMPMeta& meta, const QString&) { return readLinkedRightsExpressions(meta); },
                         [](XMPMeta& meta, const PatchValue<std::vector<LinkedEncodedRightsExpression>>& patch,
                            const QString&) { writeLinkedRightsExpressions(meta, patch); }};
    // Structure lists at the row's property.
    const auto cvTerms = XMPStructureForm{readCVTerms, writeCVTerms};
    const auto locations = XMPStructureForm{readLocations, writeLocations};
    // A PLUS entity list whose item fields are the list's name followed by
    // "Name" and "ID".
    const auto entities = XMPStructureForm{
        [](const XMPMeta& meta, const QString& name) {
            return readEntities(meta, name, name + QStringLiteral("Name"), name + QStringLiteral("ID"));
        },
        [](XMPMeta& meta, const PatchValue<std::vector<Entity>>& patch, const QString& name) {
            writeEntities(meta, patch, name, name + QStringLiteral("ID"), name + QStringLiteral("Name"));
        }};
    return std::tuple{
        iptcXMPField(&R::aiPromptInformation, &P::aiPromptInformation, iptcExtension, "AIPromptInformation", xmpText),
        iptcXMPField(&R::aiPromptWriterName, &P::aiPromptWriterName, iptcExtension, "AIPromptWriterName", xmpText),
        iptcXMPField(&R::aiSystemUsed, &P::aiSystemUsed, iptcExtension, "AISystemUsed", xmpText),
        iptcXMPField(&R::aiSystemVersionUsed, &P::aiSystemVersionUsed, iptcExtension, "AISystemVersionUsed", xmpText),
        iptcXMPField(&R::additionalModelInfo, &P::additionalModelInfo, iptcExtension, "AddlModelInfo", xmpText),
        iptcXMPField(&R::artworkOrObjects, &P::artworkOrObjects, iptcExtension, "ArtworkOrObject", artworkOrObjects),
        iptcXMPField(&R::aboutCvTerms, &P::aboutCvTerms, iptcExtension, "AboutCvTerm", cvTerms),
        iptcXMPField(&R::genres, &P::genres, iptcExtension, "Genre", cvTerms),
        iptcXMPField(&R::imageRegions, &P::imageRegions, iptcExtension, "ImageRegion", imageRegions),
        iptcXMPField(&R::eventName, &P::eventName, iptcExtension, "Event", xmpAltLang),
        iptcXMPField(&R::eventIds, &P::eventIds, iptcExtension, "EventId", xmpBag),
        iptcXMPField(&R::personNames, &P::personNames, iptcExtension, "PersonInImage", xmpBag),
        iptcXMPField(&R::personsWithDetails, &P::personsWithDetails, iptcExtension, "PersonInImageWDetails",
                     personsWithDetails),
        iptcXMPField(&R::modelAges, &P::modelAges, iptcExtension, "ModelAge", modelAges),
        iptcXMPField(&R::minorModelAgeDisclosure, &P::minorModelAgeDisclosure, plus, "MinorModelAgeDisclosure",
                     xmpVocabularyTerm<MinorModelAgeDisclosure>()),
        iptcXMPField(&R::modelReleaseStatus, &P::modelReleaseStatus, plus, "ModelReleaseStatus",
                     xmpVocabularyTerm<ModelReleaseStatus>()),
        iptcXMPField(&R::modelReleaseIds, &P::modelReleaseIds, plus, "ModelReleaseID", xmpBag),
        iptcXMPField(&R::organizationNames, &P::organizationNames, iptcExtension, "OrganisationInImageName", xmpBag),
        iptcXMPField(&R::organizationCodes, &P::organizationCodes, iptcExtension, "OrganisationInImageCode", xmpBag),
        iptcXMPField(&R::products, &P::products, iptcExtension, "ProductInImage", products),
        iptcXMPField(&R::propertyReleaseStatus, &P::propertyReleaseStatus, plus, "PropertyReleaseStatus",
                     xmpVocabularyTerm<PropertyReleaseStatus>()),
        iptcXMPField(&R::propertyReleaseIds, &P::propertyReleaseIds, plus, "PropertyReleaseID", xmpBag),
        iptcXMPField(&R::locationsCreated, &P::locationsCreated, iptcExtension, "LocationCreated", locations),
        iptcXMPField(&R::locationsShown, &P::locationsShown, iptcExtension, "LocationShown", locations),
        iptcXMPField(&R::copyrightOwners, &P::copyrightOwners, plus, "CopyrightOwner", entities),
        iptcXMPField(&R::imageCreators, &P::imageCreators, plus, "ImageCreator", entities),
        iptcXMPField(&R::imageCreatorImageId, &P::imageCreatorImageId, plus, "ImageCreatorImageID", xmpText),
        iptcXMPField(&R::imageSuppliers, &P::imageSuppliers, plus, "ImageSupplier", entities),
        iptcXMPField(&R::imageSupplierImageId, &P::imageSupplierImageId, plus, "ImageSupplierImageID", xmpText),
        iptcXMPField(&R::licensors, &P::licensors, plus, "Licensor", licensors),
        iptcXMPField(&R::otherConstraints, &P::otherConstraints, plus, "OtherConstraints", xmpAltLang),
        iptcXMPField(&R::dataMining, &P::dataMining, plus, "DataMining", dataMining),
        iptcXMPField(&R::contributors, &P::contributors, iptcExtension, "Contributor", contributors),
        iptcXMPField(&R::digitalSourceType, &P::digitalSourceType, iptcExtension, "DigitalSourceType",
                     xmpVocabularyTerm<DigitalSourceType>()),
        iptcXMPField(&R::digitalImageGuid, &P::digitalImageGuid, iptcExtension, "DigImageGUID", xmpText),
        iptcXMPField(&R::maxAvailableHeight, &P::maxAvailableHeight, iptcExtension, "MaxAvailHeight", xmpInteger),
        iptcXMPField(&R::maxAvailableWidth, &P::maxAvailableWidth, iptcExtension, "MaxAvailWidth", xmpInteger),
        iptcXMPField(&R::registryEntries, &P::registryEntries, iptcExtension, "RegistryId", registryEntries),
        iptcXMPField(&R::webStatementOfRights, &P::webStatementOfRights, xmpRights, "WebStatement", xmpText),
        iptcXMPField(&R::embeddedEncodedRightsExpressions, &P::embeddedEncodedRightsExpressions, iptcExtension,
                     "EmbdEncRightsExpr", embeddedRights),
        iptcXMPField(&R::linkedEncodedRightsExpressions, &P::linkedEncodedRightsExpressions, iptcExtension,
                     "LinkedEncRightsExpr", linkedRights),
    };
}();

} // namespace kestrum::detail
