#include "Kestrum/xmp/IPTCExtensionXMPReader.h"

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/IPTCStructureXMPReader.h"
#include "Kestrum/xmp/XMPValueReader.h"

namespace kestrum {
namespace {

// A vocabulary term written as a bare code or behind its vocabulary's URI.
template <typename Term>
std::optional<Term> codedTerm(const XMPValueReader& read, const char* ns, QAnyStringView name)
{
    const std::optional<QString> text = read.text(ns, name);
    return text ? fromURI<Term>(*text) : std::nullopt;
}

// Iptc4xmpExt:ModelAge: the items that are whole numbers; an array whose
// items are all something else gives an empty list.
std::optional<std::vector<qint64>> modelAges(const XMPValueReader& read)
{
    const std::optional<std::vector<QString>> items = read.textList(XMPNamespace::iptcExtension, "ModelAge");
    if (!items)
        return std::nullopt;
    std::vector<qint64> ages;
    for (const QString& item : *items) {
        if (const std::optional<std::int64_t> age = XMPValueReader::wholeNumber(item))
            ages.push_back(*age);
    }
    return ages;
}

} // namespace

IPTCExtension readIPTCExtension(const XMPMeta& meta)
{
    using namespace XMPNamespace;
    const XMPValueReader read(meta);
    IPTCExtension extension;
    extension.aiPromptInformation = read.text(iptcExtension, "AIPromptInformation");
    extension.aiPromptWriterName = read.text(iptcExtension, "AIPromptWriterName");
    extension.aiSystemUsed = read.text(iptcExtension, "AISystemUsed");
    extension.aiSystemVersionUsed = read.text(iptcExtension, "AISystemVersionUsed");
    extension.additionalModelInfo = read.text(iptcExtension, "AddlModelInfo");
    extension.artworkOrObjects = readArtworkOrObjects(meta);
    extension.aboutCvTerms = readCVTerms(meta, QStringLiteral("AboutCvTerm"));
    extension.genres = readCVTerms(meta, QStringLiteral("Genre"));
    extension.imageRegions = readImageRegions(meta);
    extension.eventName = read.altLang(iptcExtension, "Event");
    extension.eventIds = read.textList(iptcExtension, "EventId");
    extension.personNames = read.textList(iptcExtension, "PersonInImage");
    extension.personsWithDetails = readPersonsWithDetails(meta);
    extension.modelAges = modelAges(read);
    extension.minorModelAgeDisclosure = codedTerm<MinorModelAgeDisclosure>(read, plus, "MinorModelAgeDisclosure");
    extension.modelReleaseStatus = codedTerm<ModelReleaseStatus>(read, plus, "ModelReleaseStatus");
    extension.modelReleaseIds = read.textList(plus, "ModelReleaseID");
    extension.organizationNames = read.textList(iptcExtension, "OrganisationInImageName");
    extension.organizationCodes = read.textList(iptcExtension, "OrganisationInImageCode");
    extension.products = readProducts(meta);
    extension.propertyReleaseStatus = codedTerm<PropertyReleaseStatus>(read, plus, "PropertyReleaseStatus");
    extension.propertyReleaseIds = read.textList(plus, "PropertyReleaseID");
    extension.locationsCreated = readLocations(meta, QStringLiteral("LocationCreated"));
    extension.locationsShown = readLocations(meta, QStringLiteral("LocationShown"));
    extension.copyrightOwners =
        readEntities(meta, QStringLiteral("CopyrightOwner"), u"CopyrightOwnerName", u"CopyrightOwnerID");
    extension.imageCreators = readEntities(meta, QStringLiteral("ImageCreator"), u"ImageCreatorName", u"ImageCreatorID");
    extension.imageCreatorImageId = read.text(plus, "ImageCreatorImageID");
    extension.imageSuppliers =
        readEntities(meta, QStringLiteral("ImageSupplier"), u"ImageSupplierName", u"ImageSupplierID");
    extension.imageSupplierImageId = read.text(plus, "ImageSupplierImageID");
    extension.licensors = readLicensors(meta);
    extension.otherConstraints = read.altLang(plus, "OtherConstraints");
    if (const std::optional<QString> dataMining = read.text(plus, "DataMining"))
        extension.dataMining = fromRawValue<DataMiningPermission>(*dataMining);
    extension.contributors = readContributors(meta);
    extension.digitalSourceType = codedTerm<DigitalSourceType>(read, iptcExtension, "DigitalSourceType");
    extension.digitalImageGuid = read.text(iptcExtension, "DigImageGUID");
    extension.maxAvailableHeight = read.integer(iptcExtension, "MaxAvailHeight");
    extension.maxAvailableWidth = read.integer(iptcExtension, "MaxAvailWidth");
    extension.registryEntries = readRegistryEntries(meta);
    extension.webStatementOfRights = read.text(xmpRights, "WebStatement");
    extension.embeddedEncodedRightsExpressions = readEmbeddedRightsExpressions(meta);
    extension.linkedEncodedRightsExpressions = readLinkedRightsExpressions(meta);
    return extension;
}

} // namespace kestrum
