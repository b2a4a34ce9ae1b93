#pragma once

// Writers of the structured IPTC fields into an XMP document: language
// alternatives, the creator's contact structure of IPTC Core, and the IPTC
// Extension lists of structures. The fields and properties are the ones the
// readers of IPTCStructureXMPReader.h read.
//
// A top-level writer takes a patch value: unchanged does nothing, delete
// removes the property, set removes it and writes the value from scratch (a
// list of structures or a language alternative is replaced whole). Inside a
// structure an absent field is not written, a present text is written even
// when empty, and a present list or language alternative replaces its field
// (an empty one leaves nothing). Toolkit failures are not reported: a failed
// append of a top-level item skips that element, a failed deletion of a text
// list inside a structure skips the list, and a failed append inside such a
// list ends it. Nothing throws.

#include "Kestrum/core/PatchValue.h"
#include "Kestrum/metadata/AltLang.h"
#include "Kestrum/metadata/ArtworkOrObject.h"
#include "Kestrum/metadata/CVTerm.h"
#include "Kestrum/metadata/ContactInfo.h"
#include "Kestrum/metadata/EmbeddedEncodedRightsExpression.h"
#include "Kestrum/metadata/Entity.h"
#include "Kestrum/metadata/EntityWithRole.h"
#include "Kestrum/metadata/IPTCLocation.h"
#include "Kestrum/metadata/ImageRegion.h"
#include "Kestrum/metadata/Licensor.h"
#include "Kestrum/metadata/LinkedEncodedRightsExpression.h"
#include "Kestrum/metadata/PersonDetails.h"
#include "Kestrum/metadata/Product.h"
#include "Kestrum/metadata/RegionBoundary.h"
#include "Kestrum/metadata/RegionDescriptor.h"
#include "Kestrum/metadata/RegistryEntry.h"

#include <QAnyStringView>
#include <QChar>
#include <QString>

#include <optional>
#include <vector>

namespace kestrum {

class XMPMeta;

// --- Top-level writers --------------------------------------------------------------

// A language alternative at a property name or path: the "x-default" item
// first (when the default text is present), then one item per language
// variant in the map's order. An alternative with neither leaves the
// property deleted.
void writeAltLang(XMPMeta& meta, const PatchValue<AltLang>& patch, QAnyStringView ns, const QString& path);
// Iptc4xmpCore:CreatorContactInfo, each present field as text.
void writeCreatorContactInfo(XMPMeta& meta, const PatchValue<ContactInfo>& patch);

// Iptc4xmpExt:ArtworkOrObject (bag).
void writeArtworkOrObjects(XMPMeta& meta, const PatchValue<std::vector<ArtworkOrObject>>& patch);
// A CV-term bag in the IPTC Extension namespace: "AboutCvTerm", "Genre" or a
// person's characteristics path.
void writeCVTerms(XMPMeta& meta, const PatchValue<std::vector<CVTerm>>& patch, const QString& path);
// Iptc4xmpExt:ImageRegion (bag).
void writeImageRegions(XMPMeta& meta, const PatchValue<std::vector<ImageRegion>>& patch);
// Iptc4xmpExt:PersonInImageWDetails (bag).
void writePersonsWithDetails(XMPMeta& meta, const PatchValue<std::vector<PersonDetails>>& patch);
// Iptc4xmpExt:ProductInImage (bag).
void writeProducts(XMPMeta& meta, const PatchValue<std::vector<Product>>& patch);
// "LocationCreated" or "LocationShown" (bag).
void writeLocations(XMPMeta& meta, const PatchValue<std::vector<IPTCLocation>>& patch, const QString& name);
// A PLUS entity seq ("CopyrightOwner", "ImageCreator", "ImageSupplier"); each
// item holds the identifier field, then the name field, each when present.
void writeEntities(XMPMeta& meta, const PatchValue<std::vector<Entity>>& patch, const QString& arrayName,
                   const QString& identifierField, const QString& nameField);
// plus:Licensor (seq).
void writeLicensors(XMPMeta& meta, const PatchValue<std::vector<Licensor>>& patch);
// Iptc4xmpExt:Contributor (bag).
void writeContributors(XMPMeta& meta, const PatchValue<std::vector<EntityWithRole>>& patch);
// Iptc4xmpExt:RegistryId (bag).
void writeRegistryEntries(XMPMeta& meta, const PatchValue<std::vector<RegistryEntry>>& patch);
// Iptc4xmpExt:EmbdEncRightsExpr (bag).
void writeEmbeddedRightsExpressions(XMPMeta& meta,
                                    const PatchValue<std::vector<EmbeddedEncodedRightsExpression>>& patch);
// Iptc4xmpExt:LinkedEncRightsExpr (bag).
void writeLinkedRightsExpressions(XMPMeta& meta, const PatchValue<std::vector<LinkedEncodedRightsExpression>>& patch);

// --- Item writers (fields under an item path such as "LocationShown[2]") ------------

void writeArtworkOrObject(XMPMeta& meta, const QString& itemPath, const ArtworkOrObject& artwork);
void writeCVTerm(XMPMeta& meta, const QString& itemPath, const CVTerm& term);
void writeImageRegion(XMPMeta& meta, const QString& itemPath, const ImageRegion& region);
void writePersonDetails(XMPMeta& meta, const QString& itemPath, const PersonDetails& person);
void writeProduct(XMPMeta& meta, const QString& itemPath, const Product& product);
void writeLocation(XMPMeta& meta, const QString& itemPath, const IPTCLocation& location);
void writeLicensor(XMPMeta& meta, const QString& itemPath, const Licensor& licensor);
void writeEntityWithRole(XMPMeta& meta, const QString& itemPath, const EntityWithRole& entity);
void writeRegistryEntry(XMPMeta& meta, const QString& itemPath, const RegistryEntry& entry);
// A present encryptedExpression replaces the embeddedExpression in
// "EncRightsExpr", the one property both share.
void writeEmbeddedRightsExpression(XMPMeta& meta, const QString& itemPath,
                                   const EmbeddedEncodedRightsExpression& expression);
void writeLinkedRightsExpression(XMPMeta& meta, const QString& itemPath,
                                 const LinkedEncodedRightsExpression& expression);
// The boundary at `path` (a region's ".../Iptc4xmpExt:RegionBoundary").
void writeRegionBoundary(XMPMeta& meta, const RegionBoundary& boundary, const QString& path);
// "rCtype" or "rRole" at `path`; an absent list is not written.
void writeRegionDescriptors(XMPMeta& meta, const std::optional<std::vector<RegionDescriptor>>& descriptors,
                            const QString& path);

// --- Value texts ----------------------------------------------------------------------

// "degrees,minutes" followed by the hemisphere letter: 52.5 with N/S gives
// "52,30.0N", -122.25 with E/W gives "122,15.0W". Nothing for a value that is
// not finite or whose whole degrees do not fit a 64-bit integer.
std::optional<QString> gpsCoordinateText(double degrees, QChar positiveLetter, QChar negativeLetter);
// The shortest decimal text that reads back as the same number, with ".0" on
// whole values and exponent form below 0.0001 or above 2^53 in magnitude:
// 30 gives "30.0", 0.25 gives "0.25", 0.00001 gives "1e-05".
QString shortestDecimalText(double value);

} // namespace kestrum
