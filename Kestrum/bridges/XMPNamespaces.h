#pragma once

// The namespace URIs of every XMP property the engine reads or writes.
//
// Fifteen are published namespaces that the XMP toolkit registers itself with
// their customary prefixes; the last one is the application's own namespace,
// registered with the prefix "vantrel" when the toolkit starts. Every
// property operation addresses a property by one of these URIs plus a
// property name or path.

namespace kestrum::XMPNamespace {

inline constexpr char xmp[] = "http://ns.adobe.com/xap/1.0/";                                 // xmp
inline constexpr char xmpRights[] = "http://ns.adobe.com/xap/1.0/rights/";                    // xmpRights
inline constexpr char xmpMM[] = "http://ns.adobe.com/xap/1.0/mm/";                            // xmpMM
inline constexpr char resourceEvent[] = "http://ns.adobe.com/xap/1.0/sType/ResourceEvent#";   // stEvt
inline constexpr char dc[] = "http://purl.org/dc/elements/1.1/";                              // dc
inline constexpr char photoshop[] = "http://ns.adobe.com/photoshop/1.0/";                     // photoshop
inline constexpr char exif[] = "http://ns.adobe.com/exif/1.0/";                               // exif
inline constexpr char tiff[] = "http://ns.adobe.com/tiff/1.0/";                               // tiff
inline constexpr char cameraRawSettings[] = "http://ns.adobe.com/camera-raw-settings/1.0/";   // crs
inline constexpr char dynamicMedia[] = "http://ns.adobe.com/xmp/1.0/DynamicMedia/";           // xmpDM
inline constexpr char iptcCore[] = "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/";             // Iptc4xmpCore
inline constexpr char iptcExtension[] = "http://iptc.org/std/Iptc4xmpExt/2008-02-29/";        // Iptc4xmpExt
inline constexpr char plus[] = "http://ns.useplus.org/ldf/xmp/1.0/";                          // plus
inline constexpr char rdf[] = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";                  // rdf
inline constexpr char xml[] = "http://www.w3.org/XML/1998/namespace";                         // xml (xml:lang)

// The application's private namespace. Files already carry properties in it:
// this URI must never change.
inline constexpr char vantrel[] = "http://ns.brenvik.com/vantrel/1.0/"; // vantrel

// Its preferred prefix, requested when the toolkit starts.
inline constexpr char vantrelPreferredPrefix[] = "vantrel";

} // namespace kestrum::XMPNamespace
