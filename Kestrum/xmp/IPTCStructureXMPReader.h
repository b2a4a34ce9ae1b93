#pragma once

// Readers of the IPTC Extension structures inside an XMP document.
//
// A list reader counts the items of its array (any form: bag, seq or alt)
// and reads one structure per index 1…n with the item reader, never skipping
// or merging items; an array without items gives nothing, never an empty
// list. An item reader reads the fields of one structure under an item path
// ("ArtworkOrObject[2]") and always gives a structure, possibly with every
// field absent. Fields are read in the namespace of the top-level property,
// each by its prefixed name under the item path.

#include "Kestrum/metadata/ArtworkOrObject.h"
#include "Kestrum/metadata/CVTerm.h"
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
#include "Kestrum/metadata/RegionVertex.h"
#include "Kestrum/metadata/RegistryEntry.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace kestrum {

class XMPMeta;

// --- Lists ------------------------------------------------------------------------

// Iptc4xmpExt:ArtworkOrObject.
std::optional<std::vector<ArtworkOrObject>> readArtworkOrObjects(const XMPMeta& meta);
// A CV-term array in the IPTC Extension namespace at `path`: "AboutCvTerm",
// "Genre", or a person's "PersonInImageWDetails[1]/Iptc4xmpExt:PersonCharacteristic".
std::optional<std::vector<CVTerm>> readCVTerms(const XMPMeta& meta, const QString& path);
// Iptc4xmpExt:ImageRegion.
std::optional<std::vector<ImageRegion>> readImageRegions(const XMPMeta& meta);
// Iptc4xmpExt:PersonInImageWDetails.
std::optional<std::vector<PersonDetails>> readPersonsWithDetails(const XMPMeta& meta);
// Iptc4xmpExt:ProductInImage.
std::optional<std::vector<Product>> readProducts(const XMPMeta& meta);
// "LocationCreated" or "LocationShown" in the IPTC Extension namespace.
std::optional<std::vector<IPTCLocation>> readLocations(const XMPMeta& meta, const QString& name);
// A PLUS entity array ("CopyrightOwner", "ImageCreator", "ImageSupplier") with
// the names of its name and identifier fields ("CopyrightOwnerName",
// "CopyrightOwnerID").
std::optional<std::vector<Entity>> readEntities(const XMPMeta& meta, const QString& arrayName, QStringView nameField,
                                                QStringView identifierField);
// plus:Licensor.
std::optional<std::vector<Licensor>> readLicensors(const XMPMeta& meta);
// Iptc4xmpExt:Contributor.
std::optional<std::vector<EntityWithRole>> readContributors(const XMPMeta& meta);
// Iptc4xmpExt:RegistryId.
std::optional<std::vector<RegistryEntry>> readRegistryEntries(const XMPMeta& meta);
// Iptc4xmpExt:EmbdEncRightsExpr.
std::optional<std::vector<EmbeddedEncodedRightsExpression>> readEmbeddedRightsExpressions(const XMPMeta& meta);
// Iptc4xmpExt:LinkedEncRightsExpr.
std::optional<std::vector<LinkedEncodedRightsExpression>> readLinkedRightsExpressions(const XMPMeta& meta);
// The "rCtype" or "rRole" array at `path` ("ImageRegion[1]/Iptc4xmpExt:rCtype").
std::optional<std::vector<RegionDescriptor>> readRegionDescriptors(const XMPMeta& meta, const QString& path);
// The "rbVertices" array at `path`.
std::optional<std::vector<RegionVertex>> readRegionVertices(const XMPMeta& meta, const QString& path);
// The region's "RegionBoundary" structure under `regionPath`; nothing when
// none of its eight fields is present.
std::optional<RegionBoundary> readRegionBoundary(const XMPMeta& meta, const QString& regionPath);

// --- Items ------------------------------------------------------------------------

ArtworkOrObject readArtworkOrObject(const XMPMeta& meta, const QString& itemPath);
CVTerm readCVTerm(const XMPMeta& meta, const QString& itemPath);
ImageRegion readImageRegion(const XMPMeta& meta, const QString& itemPath);
PersonDetails readPersonDetails(const XMPMeta& meta, const QString& itemPath);
Product readProduct(const XMPMeta& meta, const QString& itemPath);
IPTCLocation readLocation(const XMPMeta& meta, const QString& itemPath);
Licensor readLicensor(const XMPMeta& meta, const QString& itemPath);
EntityWithRole readEntityWithRole(const XMPMeta& meta, const QString& itemPath);
RegistryEntry readRegistryEntry(const XMPMeta& meta, const QString& itemPath);
// `encryptedExpression` has no property of its own and stays absent.
EmbeddedEncodedRightsExpression readEmbeddedRightsExpression(const XMPMeta& meta, const QString& itemPath);
LinkedEncodedRightsExpression readLinkedRightsExpression(const XMPMeta& meta, const QString& itemPath);
RegionVertex readRegionVertex(const XMPMeta& meta, const QString& itemPath);

// --- Values -----------------------------------------------------------------------

// An EXIF GPS coordinate "degrees,minutes.fraction" followed by its
// hemisphere letter ("51,30.5N") as signed degrees; negative for exactly "S"
// or "W". Nothing for an empty text, the degrees-minutes-seconds form or
// pieces that are no decimal numbers.
std::optional<double> gpsCoordinateDegrees(QStringView text);

} // namespace kestrum
