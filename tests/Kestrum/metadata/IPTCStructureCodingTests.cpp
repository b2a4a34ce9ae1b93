// Keyed JSON coding of the IPTC value structures: fixed keys, absent fields
// omitted, unknown keys ignored, wrong shapes refused.

#include "IPTCSamples.h"
#include "IPTCTestSupport.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test::samples;
using vantrel::test::decodeText;
using vantrel::test::jsonRoundTrip;

namespace {

// The sample encodes exactly as `json`, `json` decodes back equal, every
// key of the structure is used, and the empty record is the empty object.
template <typename T>
void expectKeyedCoding(const T& sample, const char* json, std::size_t fieldCount)
{
    const Json expected = Json::parse(json);
    EXPECT_EQ(Json(sample), expected);
    EXPECT_EQ(expected.size(), fieldCount);
    EXPECT_EQ(decodeText<T>(json), sample);
    EXPECT_EQ(jsonRoundTrip(sample), sample);
    EXPECT_EQ(Json(T{}), Json::object());
    EXPECT_EQ(decodeText<T>("{}"), T{});
    EXPECT_NE(sample, T{});
}

template <typename T>
void decodeAs(const char* text)
{
    (void)decodeText<T>(text);
}

// Every key present with null decodes to the empty record.
template <typename T>
void expectNullsDecodeAsAbsent(const char* json)
{
    Json nulls = Json::parse(json);
    for (auto& [key, value] : nulls.items())
        value = nullptr;
    EXPECT_EQ(decodeText<T>(nulls.dump().c_str()), T{});
}

} // namespace

TEST(IPTCStructureCoding, EveryStructureUsesItsFieldNamesAsKeys)
{
#define EXPECT_CODING(Type, sample, json, count)                                                                       \
    do {                                                                                                               \
        SCOPED_TRACE(#Type);                                                                                           \
        expectKeyedCoding<Type>(sample, json, count);                                                                  \
        expectNullsDecodeAsAbsent<Type>(json);                                                                         \
    } while (false)

    EXPECT_CODING(ContactInfo, contactInfo(), contactInfoJSON, 8);
    EXPECT_CODING(CVTerm, cvTerm(), cvTermJSON, 4);
    EXPECT_CODING(Entity, entity(), entityJSON, 2);
    EXPECT_CODING(EntityWithRole, entityWithRole(), entityWithRoleJSON, 3);
    EXPECT_CODING(PersonDetails, personDetails(), personDetailsJSON, 4);
    EXPECT_CODING(RegionVertex, regionVertex(), regionVertexJSON, 2);
    EXPECT_CODING(RegionBoundary, regionBoundary(), regionBoundaryJSON, 8);
    EXPECT_CODING(RegionDescriptor, regionDescriptor(), regionDescriptorJSON, 2);
    EXPECT_CODING(ImageRegion, imageRegion(), imageRegionJSON, 7);
    EXPECT_CODING(Licensor, licensor(), licensorJSON, 14);
    EXPECT_CODING(ArtworkOrObject, artworkOrObject(), artworkOrObjectJSON, 17);
    EXPECT_CODING(Product, product(), productJSON, 4);
    EXPECT_CODING(RegistryEntry, registryEntry(), registryEntryJSON, 3);
    EXPECT_CODING(EmbeddedEncodedRightsExpression, embeddedRightsExpression(), embeddedRightsExpressionJSON, 4);
    EXPECT_CODING(LinkedEncodedRightsExpression, linkedRightsExpression(), linkedRightsExpressionJSON, 3);
#undef EXPECT_CODING
}

TEST(IPTCStructureCoding, KeysOfOtherStructuresAreIgnored)
{
    // Same shape, different keys: each decodes as the other's empty record.
    EXPECT_EQ(decodeText<LinkedEncodedRightsExpression>(registryEntryJSON), LinkedEncodedRightsExpression{});
    EXPECT_EQ(decodeText<RegistryEntry>(linkedRightsExpressionJSON), RegistryEntry{});

    // Property names and other letter cases are not keys.
    EXPECT_EQ(decodeText<Licensor>(R"({"ID":"lic-1","LicensorName":"L","name":"Licensor AS"})"),
              Licensor{.name = "Licensor AS"});
    EXPECT_EQ(decodeText<Entity>(R"({"identifiers":["x"],"name":"N"})"), Entity{.name = "N"});
    EXPECT_EQ(decodeText<ArtworkOrObject>(R"({"creators":["A"],"sourceInventoryURL":"u"})"), ArtworkOrObject{});
}

TEST(IPTCStructureCoding, WrongShapesFailTheWholeDecode)
{
    struct Case {
        const char* name;
        void (*decode)(const char*);
        const char* json;
    };
    const Case cases[] = {
        {"contact info as text", decodeAs<ContactInfo>, R"("Bergen")"},
        {"entity identifier as list", decodeAs<Entity>, R"({"identifier":["x"]})"},
        {"term name as text", decodeAs<CVTerm>, R"({"cvTermName":"arts"})"},
        {"roles as text", decodeAs<EntityWithRole>, R"({"roles":"editor"})"},
        {"malformed characteristic", decodeAs<PersonDetails>, R"({"characteristics":[{"cvId":1}]})"},
        {"vertex x as text", decodeAs<RegionVertex>, R"({"x":"1"})"},
        {"boundary as array", decodeAs<ImageRegion>, R"({"regionBoundary":[]})"},
        {"malformed vertex", decodeAs<RegionBoundary>, R"({"vertices":[{"x":1},{"y":"2"}]})"},
        {"vertices as object", decodeAs<RegionBoundary>, R"({"vertices":{"x":1}})"},
        {"content types as text", decodeAs<ImageRegion>, R"({"contentTypes":"face"})"},
        {"content types of texts", decodeAs<ImageRegion>, R"({"contentTypes":["face"]})"},
        {"licensor phone as number", decodeAs<Licensor>, R"({"phone1":4712345678})"},
        {"artwork title as text", decodeAs<ArtworkOrObject>, R"({"title":"The Scream"})"},
        {"style period as text", decodeAs<ArtworkOrObject>, R"({"stylePeriod":"Baroque"})"},
        {"gtin as number", decodeAs<Product>, R"({"gtin":4006381333931})"},
        {"registry role as bool", decodeAs<RegistryEntry>, R"({"role":true})"},
        {"expression as object", decodeAs<EmbeddedEncodedRightsExpression>, R"({"embeddedExpression":{}})"},
        {"link as list", decodeAs<LinkedEncodedRightsExpression>, R"({"linkedExpressionUrl":["u"]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.decode(c.json), DecodingError);
    }
}

TEST(IPTCStructureCoding, TextsAreStoredUncheckedAndComparedCanonically)
{
    // No validation of GTINs, phone types or e-mail addresses.
    const Product oddProduct{.gtin = "not-a-gtin-0000"};
    EXPECT_EQ(jsonRoundTrip(oddProduct), oddProduct);
    const Licensor typeWithoutNumber{.email = "nobody", .phone1Type = "carrier pigeon"};
    EXPECT_EQ(jsonRoundTrip(typeWithoutNumber), typeWithoutNumber);
    EXPECT_NE(typeWithoutNumber, (Licensor{.email = "nobody", .phone2Type = "carrier pigeon"}));

    // The two expression slots are different fields.
    EXPECT_NE(EmbeddedEncodedRightsExpression{.encryptedExpression = "E"},
              EmbeddedEncodedRightsExpression{.embeddedExpression = "E"});

    EXPECT_EQ(Entity{.name = QStringLiteral("Ren\u00e9e")}, Entity{.name = QStringLiteral("Rene\u0301e")});
    EXPECT_EQ(RegistryEntry{.role = QStringLiteral("\u00c5")}, RegistryEntry{.role = QStringLiteral("A\u030a")});
    EXPECT_NE(Entity{.name = "Renee"}, Entity{.name = QStringLiteral("Ren\u00e9e")});
    EXPECT_NE(Entity{.name = ""}, Entity{});
    EXPECT_NE(ContactInfo{.city = "bergen"}, ContactInfo{.city = "Bergen"});
}
