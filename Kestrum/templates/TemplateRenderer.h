#pragma once

#include "Kestrum/templates/TemplateEnvironment.h"
#include "Kestrum/templates/TemplateOutputStyle.h"
#include "Kestrum/templates/TemplateVariableMap.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace kestrum {

struct AltLang;
struct Cullable;
struct EXIFData;
struct IPTCCore;
struct IPTCExtension;
struct IPTCLocation;
struct MediaAsset;
struct TemplateRenderOptions;
struct TemplateSubject;
struct VideoMetadata;
struct XMPPayload;

// Renders naming and metadata templates for items. A plain value: its only
// state is the environment it reads the clock and calendar from.
class TemplateRenderer {
public:
    explicit TemplateRenderer(TemplateEnvironment environment = TemplateEnvironment::standard());

    TemplateEnvironment environment;

    // ---- Rendering for an item ------------------------------------------

    // The template with the item's variable values substituted.
    QString render(const QString& templateText, const TemplateSubject& subject,
                   const TemplateRenderOptions& options) const;

    // Every variable that has a value for the item, by name.
    TemplateVariableMap variableValues(const TemplateSubject& subject, const TemplateRenderOptions& options) const;

    // Rewrites a template with a variable map: tokens, modifiers, missing
    // values and code replacements.
    static QString substitute(const QString& templateText, const TemplateVariableMap& values,
                              const TemplateRenderOptions& options);

    // Whether the text holds a token with a recognised variable name (a
    // catalogue name, a session variable or a Photo Mechanic name).
    static bool containsVariableToken(const QString& text);

    // The file the file variables describe when no asset is given: the
    // first asset by kind (raw, processed, video, thumbnail, unsupported,
    // xmp, then companion), keeping the item's order within a kind.
    static std::optional<MediaAsset> primaryAsset(const Cullable& cullable);

    // ---- Metadata templates ---------------------------------------------

    // Renders every text field of a metadata template for the item, in
    // passes until the result settles (at most five), so that fields may
    // refer to each other.
    XMPPayload renderPayload(const XMPPayload& templatePayload, const TemplateSubject& subject,
                             const TemplateRenderOptions& options) const;
    // One pass: the variable map computed once, every text-bearing IPTC
    // field rendered in display style.
    XMPPayload renderPayloadFields(const XMPPayload& payload, const TemplateSubject& subject,
                                   const TemplateRenderOptions& options) const;

    // Every field present in `source` replaces the one in `target`.
    static void overlayIPTCCore(const IPTCCore& source, IPTCCore& target);
    // The same, except that image regions and rights expressions keep the
    // target's values.
    static void overlayIPTCExtension(const IPTCExtension& source, IPTCExtension& target);

    static std::optional<QString> renderTextField(const std::optional<QString>& text, const TemplateVariableMap& values,
                                                  const TemplateRenderOptions& options);
    static std::optional<AltLang> renderLanguageAlternative(const std::optional<AltLang>& value,
                                                            const TemplateVariableMap& values,
                                                            const TemplateRenderOptions& options);
    static std::optional<std::vector<QString>> renderTextList(const std::optional<std::vector<QString>>& list,
                                                              const TemplateVariableMap& values,
                                                              const TemplateRenderOptions& options);
    // The map without the variables whose value itself holds a variable
    // token.
    static TemplateVariableMap variablesWithoutTokens(const TemplateVariableMap& values);

    // ---- Variable families ----------------------------------------------

    // The date family of `date` under `prefix` ("Year", "MonthName", …,
    // "Quarter", and "IPTC.WireDate" for the prefix "IPTC."); nothing when
    // the calendar gives no year, month or day.
    void addDateVariables(TemplateVariableMap& map, const QString& prefix, const QDateTime& date,
                          const std::optional<QString>& subSecond) const;
    // "Today…", "Now…", "Yesterday" and "Tomorrow", from one reading of the
    // clock.
    void addCurrentDateVariables(TemplateVariableMap& map) const;
    // The five "Modified…" variables.
    void addModificationDateVariables(TemplateVariableMap& map, const QDateTime& date) const;

    // Camera, lens, exposure, size and orientation; nothing without EXIF
    // data.
    static void addCameraVariables(TemplateVariableMap& map, const std::optional<EXIFData>& exif,
                                   TemplateOutputStyle style);
    // "HasGPS" ("0" without EXIF data) and the position.
    static void addGPSVariables(TemplateVariableMap& map, const std::optional<EXIFData>& exif);
    // Duration, frame rate, codec, bit rate, audio, white balance and
    // shutter angle; nothing without video metadata.
    static void addVideoVariables(TemplateVariableMap& map, const std::optional<VideoMetadata>& video,
                                  TemplateOutputStyle style);
    // The IPTC Core and Extension fields, the "Taken…" location names and
    // the IPTC date family (from the IPTC creation date, else the capture
    // date).
    void addIPTCVariables(TemplateVariableMap& map, const XMPPayload& payload,
                          const std::optional<QDateTime>& captureDate) const;

    // ---- Value formatting -----------------------------------------------

    static QString apertureText(double fNumber);                                            // "f2.8", "f8"
    static QString shutterSpeedText(double seconds, TemplateOutputStyle style);             // "1/250", "1-250", "2.5s"
    static QString exposureCompensationText(double ev);                                     // "+0", "-0.7"
    static QString oneDecimalText(double value);                                            // "6", "5.7"
    static QString durationText(double seconds, TemplateOutputStyle style);                 // "01:02:05", "01-02-05"
    static QString twoDecimalText(double value);                                            // "29.97", "12.5", "25"
    static QString fileSizeText(qint64 byteCount);                                          // "512B", "1KB", "1.5GB"
    static QString aspectRatioText(qint64 width, qint64 height, TemplateOutputStyle style); // "3:2", "3x2"
    // "Video" for an item with a video file and no RAW or processed file,
    // else "Photo".
    static QString mediaTypeText(const Cullable& cullable);
    // Sublocation, city, province or state and country name, the present
    // and non-empty ones joined with ", ".
    static QString locationText(const IPTCLocation& location);

private:
    // addIPTCVariables() for the map being filled by variableValues(), which
    // already holds the unprefixed date family of `captureDate`: an IPTC
    // date at that same instant takes its texts from there.
    void addIPTCVariables(TemplateVariableMap& map, const XMPPayload& payload,
                          const std::optional<QDateTime>& captureDate, bool mapHoldsCaptureFamily) const;
    // The unprefixed date family of the map copied under "IPTC." (without a
    // sub-second, with "IPTC.WireDate"); false when the map holds none.
    static bool copyDateFamilyAsIPTC(TemplateVariableMap& map);
};

} // namespace kestrum
