#pragma once

// XMP documents for the reader and writer tests: packets built around an
// rdf:Description body that may use every prefix the metadata parts use.

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/XMPMeta.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace vantrel::test {

// A whole packet whose single rdf:Description holds `body`.
inline QString xmpPacket(const QString& body)
{
    using namespace kestrum::XMPNamespace;
    const QStringList namespaces = {
        QStringLiteral("xmlns:xmp=\"%1\"").arg(xmp),
        QStringLiteral("xmlns:xmpRights=\"%1\"").arg(xmpRights),
        QStringLiteral("xmlns:xmpMM=\"%1\"").arg(xmpMM),
        QStringLiteral("xmlns:stEvt=\"%1\"").arg(resourceEvent),
        QStringLiteral("xmlns:dc=\"%1\"").arg(dc),
        QStringLiteral("xmlns:photoshop=\"%1\"").arg(photoshop),
        QStringLiteral("xmlns:exif=\"%1\"").arg(exif),
        QStringLiteral("xmlns:crs=\"%1\"").arg(cameraRawSettings),
        QStringLiteral("xmlns:xmpDM=\"%1\"").arg(dynamicMedia),
        QStringLiteral("xmlns:Iptc4xmpCore=\"%1\"").arg(iptcCore),
        QStringLiteral("xmlns:Iptc4xmpExt=\"%1\"").arg(iptcExtension),
        QStringLiteral("xmlns:plus=\"%1\"").arg(plus),
        QStringLiteral("xmlns:vantrel=\"%1\"").arg(kestrum::XMPNamespace::vantrel),
    };
    return QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"%1\">"
                          "<rdf:Description rdf:about=\"\" %2>%3</rdf:Description></rdf:RDF></x:xmpmeta>")
        .arg(rdf, namespaces.join(u' '), body);
}

// The document parsed from a packet around `body`; fails the test when it
// does not parse.
inline std::shared_ptr<kestrum::XMPMeta> xmpDocument(const QString& body)
{
    auto meta = kestrum::XMPMeta::initWithData(xmpPacket(body));
    EXPECT_TRUE(meta) << "packet does not parse: " << body.toStdString();
    return meta;
}

// An empty document.
inline std::shared_ptr<kestrum::XMPMeta> emptyXMPDocument()
{
    auto meta = kestrum::XMPMeta::init();
    EXPECT_TRUE(meta);
    return meta;
}

// "<rdf:Bag><rdf:li>a</rdf:li>…</rdf:Bag>" (or Seq, Alt).
inline QString rdfArray(const char* kind, const QStringList& items)
{
    QString body;
    for (const QString& item : items)
        body += QStringLiteral("<rdf:li>%1</rdf:li>").arg(item);
    return QStringLiteral("<rdf:%1>%2</rdf:%1>").arg(QLatin1String(kind), body);
}

// The document serialized, or an empty text when it cannot be.
inline QString packetOf(const kestrum::XMPMeta& meta)
{
    return meta.serialize().value_or(QString());
}

} // namespace vantrel::test
