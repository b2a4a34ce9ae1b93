#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/fullview/FullViewCropState.h"
#include "app/tabs/TabCallbacks.h"

#include <QString>

#include <memory>
#include <vector>

class QClipboard;

namespace vantrel::persistence {
struct IPTCTemplateRecord;
}

namespace kestrum {
class MediaSession;
struct XMPPayload;
} // namespace kestrum

namespace vantrel {

class TabContext;
struct CodeReplacementConfiguration;

// Metadata commands: IPTC copy and paste, crop writes. The operations are virtual so
// tests substitute recording fakes.
class MetadataActionCoordinator {
public:
    // The clipboard format of a copied metadata record.
    static inline const QString iptcPayloadPasteboardType = QStringLiteral("com.brenvik.Vantrel.iptc-payload");

    virtual ~MetadataActionCoordinator();

    // With exactly one target whose details and metadata are loaded: its
    // metadata record as JSON replaces the clipboard's contents under the
    // IPTC payload type; answers whether it did.
    virtual bool copyIPTCPayload(const std::vector<kestrum::SessionCullable>& targets, QClipboard& clipboard);
    // Reads the IPTC payload from the clipboard and pastes it onto the
    // targets; answers whether a paste was started.
    virtual bool pasteIPTCFromPasteboard(const std::vector<kestrum::SessionCullable>& targets,
                                         const std::shared_ptr<TabContext>& tab, TabRefreshCallback refresh,
                                         const QClipboard& clipboard);
    // Writes the payload's IPTC Core and IPTC Extension onto the items
    // through the session off the GUI thread, then refreshes the tab.
    virtual void pasteIPTCPayload(const std::vector<kestrum::SessionCullable>& items,
                                  const kestrum::XMPPayload& payload,
                                  const std::shared_ptr<kestrum::MediaSession>& session, TabRefreshCallback refresh,
                                  const std::shared_ptr<TabContext>& tab);
    // Applies a saved IPTC template to the targets, expanding codes with
    // `codeReplacements`, then refreshes the tab; answers whether it did.
    // Applying templates arrives with the IPTC templates: until then nothing
    // is applied.
    virtual bool applyTemplate(const persistence::IPTCTemplateRecord& iptcTemplate,
                               const std::vector<kestrum::SessionCullable>& targets,
                               const std::shared_ptr<TabContext>& tab,
                               const CodeReplacementConfiguration& codeReplacements, TabRefreshCallback refresh);
    // Writes the crop, as shown, into the item's metadata through the
    // session off the GUI thread (the item's orientation is read from the
    // tab), then clears the saving flag, refreshes the tab and reloads the
    // crop state of the item.
    virtual void commitCrop(const FullViewCropValue& crop, const std::shared_ptr<kestrum::MediaSession>& session,
                            const kestrum::CullableRef& ref, const std::shared_ptr<TabContext>& tab,
                            CropWriteCallbacks callbacks);
};

} // namespace vantrel
