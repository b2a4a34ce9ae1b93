#include "Kestrum/xmp/IPTCPatchXMPWriter.h"

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/IPTCStructureXMPWriter.h"
#include "Kestrum/xmp/XMPScalarPatchWriter.h"

namespace kestrum {
namespace {

void writeBag(XMPMeta& meta, const XMPPatchValue<std::vector<QString>>& patch, const char* ns, QAnyStringView name)
{
    writeTextListPatch(meta, patch, ns, name, XMPArrayKind::unordered);
}

// A controlled value as its vocabulary URI.
constexpr auto uriOf = [](auto term) { return uri(term); };

std::vector<QString> decimalTexts(const std::vector<qint64>& numbers)
{
    std::vector<QString> texts;
    texts.reserve(numbers.size());
    for (const qint64 number : numbers)
        texts.push_back(QString::number(number));
    return texts;
}

} // namespace

void writeIPTCCore(XMPMeta& meta, const IPTCCorePatch& patch)
{
    using namespace XMPNamespace;
    writeAltLang(meta, patch.altTextAccessibility, iptcCore, QStringLiteral("AltTextAccessibility"));
    writeAltLang(meta, patch.extendedDescriptionAccessibility, iptcCore, QStringLiteral("ExtDescrAccessibility"));
    writeTextPatch(meta, patch.headline, photoshop, "Headline");
    writeAltLang(meta, patch.description, dc, QStringLiteral("description"));
    writeAltLang(meta, patch.title, dc, QStringLiteral("title"));
    writeBag(meta, patch.keywords, dc, "subject");
    writeTextPatch(meta, patch.intellectualGenre, iptcCore, "IntellectualGenre");
    writeTextPatch(meta, patch.category, photoshop, "Category");
    writeBag(meta, patch.sceneCodes, iptcCore, "Scene");
    writeBag(meta, patch.subjectCodes, iptcCore, "SubjectCode");
    writeTextPatch(meta, patch.city, photoshop, "City");
    writeTextPatch(meta, patch.provinceState, photoshop, "State");
    writeTextPatch(meta, patch.country, photoshop, "Country");
    writeTextPatch(meta, patch.countryCode, iptcCore, "CountryCode");
    writeTextPatch(meta, patch.sublocation, iptcCore, "Location");
    writeAltLang(meta, patch.copyrightNotice, dc, QStringLiteral("rights"));
    writeTextPatch(meta, patch.creditLine, photoshop, "Credit");
    writeAltLang(meta, patch.usageTerms, xmpRights, QStringLiteral("UsageTerms"));
    writeBoolPatch(meta,
                   mapPatchValue<bool>(patch.copyrightStatus,
                                       [](CopyrightStatus status) { return status == CopyrightStatus::copyrighted; }),
                   xmpRights, "Marked");
    writeTextPatch(meta, patch.source, photoshop, "Source");
    writeTextListPatch(meta, patch.creatorNames, dc, "creator", XMPArrayKind::ordered);
    writeTextPatch(meta, patch.creatorJobTitle, photoshop, "AuthorsPosition");
    writeCreatorContactInfo(meta, patch.creatorContactInfo);
    writeDatePatch(meta, patch.dateCreated, photoshop, "DateCreated");
    writeTextPatch(meta, patch.descriptionWriter, photoshop, "CaptionWriter");
    writeTextPatch(meta, patch.jobId, photoshop, "TransmissionReference");
    writeTextPatch(meta, patch.instructions, photoshop, "Instructions");
}

void writeIPTCExtension(XMPMeta& meta, const IPTCExtensionPatch& patch)
{
    using namespace XMPNamespace;
    writeTextPatch(meta, patch.aiPromptInformation, iptcExtension, "AIPromptInformation");
    writeTextPatch(meta, patch.aiPromptWriterName, iptcExtension, "AIPromptWriterName");
    writeTextPatch(meta, patch.aiSystemUsed, iptcExtension, "AISystemUsed");
    writeTextPatch(meta, patch.aiSystemVersionUsed, iptcExtension, "AISystemVersionUsed");
    writeTextPatch(meta, patch.additionalModelInfo, iptcExtension, "AddlModelInfo");
    writeArtworkOrObjects(meta, patch.artworkOrObjects);
    writeCVTerms(meta, patch.aboutCvTerms, QStringLiteral("AboutCvTerm"));
    writeCVTerms(meta, patch.genres, QStringLiteral("Genre"));
    writeImageRegions(meta, patch.imageRegions);
    writeAltLang(meta, patch.eventName, iptcExtension, QStringLiteral("Event"));
    writeBag(meta, patch.eventIds, iptcExtension, "EventId");
    writeBag(meta, patch.personNames, iptcExtension, "PersonInImage");
    writePersonsWithDetails(meta, patch.personsWithDetails);
    writeBag(meta, mapPatchValue<std::vector<QString>>(patch.modelAges, decimalTexts), iptcExtension, "ModelAge");
    writeTextPatch(meta, patch.minorModelAgeDisclosure, plus, "MinorModelAgeDisclosure", uriOf);
    writeTextPatch(meta, patch.modelReleaseStatus, plus, "ModelReleaseStatus", uriOf);
    writeBag(meta, patch.modelReleaseIds, plus, "ModelReleaseID");
    writeBag(meta, patch.organizationNames, iptcExtension, "OrganisationInImageName");
    writeBag(meta, patch.organizationCodes, iptcExtension, "OrganisationInImageCode");
    writeProducts(meta, patch.products);
    writeTextPatch(meta, patch.propertyReleaseStatus, plus, "PropertyReleaseStatus", uriOf);
    writeBag(meta, patch.propertyReleaseIds, plus, "PropertyReleaseID");
    writeLocations(meta, patch.locationsCreated, QStringLiteral("LocationCreated"));
    writeLocations(meta, patch.locationsShown, QStringLiteral("LocationShown"));
    writeEntities(meta, patch.copyrightOwners, QStringLiteral("CopyrightOwner"), QStringLiteral("CopyrightOwnerID"),
                  QStringLiteral("CopyrightOwnerName"));
    writeEntities(meta, patch.imageCreators, QStringLiteral("ImageCreator"), QStringLiteral("ImageCreatorID"),
                  QStringLiteral("ImageCreatorName"));
    writeTextPatch(meta, patch.imageCreatorImageId, plus, "ImageCreatorImageID");
    writeEntities(meta, patch.imageSuppliers, QStringLiteral("ImageSupplier"), QStringLiteral("ImageSupplierID"),
                  QStringLiteral("ImageSupplierName"));
    writeTextPatch(meta, patch.imageSupplierImageId, plus, "ImageSupplierImageID");
    writeLicensors(meta, patch.licensors);
    writeAltLang(meta, patch.otherConstraints, plus, QStringLiteral("OtherConstraints"));
    writeTextPatch(meta, patch.dataMining, plus, "DataMining", uriOf);
    writeContributors(meta, patch.contributors);
    writeTextPatch(meta, patch.digitalSourceType, iptcExtension, "DigitalSourceType", uriOf);
    writeTextPatch(meta, patch.digitalImageGuid, iptcExtension, "DigImageGUID");
    writeIntPatch(meta, patch.maxAvailableHeight, iptcExtension, "MaxAvailHeight");
    writeIntPatch(meta, patch.maxAvailableWidth, iptcExtension, "MaxAvailWidth");
    writeRegistryEntries(meta, patch.registryEntries);
    writeTextPatch(meta, patch.webStatementOfRights, xmpRights, "WebStatement");
    writeEmbeddedRightsExpressions(meta, patch.embeddedEncodedRightsExpressions);
    writeLinkedRightsExpressions(meta, patch.linkedEncodedRightsExpressions);
}

} // namespace kestrum
