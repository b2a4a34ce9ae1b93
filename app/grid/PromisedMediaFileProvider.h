#pragma once

#include "Kestrum/core/Error.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "app/grid/GridDragPayload.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {
class IngestSourceMaterializer;
class MediaEndpoint;
} // namespace kestrum

namespace vantrel {

// Why a promised file could not be delivered (error domain "Vantrel").
class PromisedMediaFileError : public kestrum::Error {
public:
    enum class Kind { itemUnavailable = -1, fileNotMaterialized = -2 };

    static inline const QString domain = QStringLiteral("Vantrel");

    explicit PromisedMediaFileError(Kind kind) : kind(kind) {}

    int code() const { return int(kind); }
    QString message() const override;

    Kind kind;
};

// One dragged item whose files are not local (a camera's, an FTP server's):
// the file it stands for is produced only when someone asks for it, by
// having the item's endpoint make its primary file local and copying that
// file to the place asked for. It also carries the item's drag payload, so
// drop targets inside the application read the drag as usual.
class PromisedMediaFileProvider {
public:
    // Makes the materializer for an endpoint kind; none: the kind has no way
    // to make files local here.
    using MaterializerFactory =
        std::function<std::shared_ptr<kestrum::IngestSourceMaterializer>(kestrum::MediaEndpointKind)>;

    PromisedMediaFileProvider(std::optional<QByteArray> payload, std::optional<QString> filename,
                              std::optional<kestrum::Cullable> cullable,
                              std::shared_ptr<kestrum::MediaEndpoint> endpoint, std::optional<QString> assetExtension);

    // The provider for an item of a source with an endpoint: none when the
    // item has no primary asset or no file name. The name is the primary
    // asset's display name, else the item's base name and the asset's
    // extension joined by ".".
    static std::optional<PromisedMediaFileProvider> make(const GridDragPayload& payload, const kestrum::Cullable& item,
                                                         std::shared_ptr<kestrum::MediaEndpoint> endpoint);

    // The item's first RAW, processed or video asset, processed files
    // first, then RAW, then video (stable within a kind).
    static std::optional<kestrum::MediaAsset> primaryPromisedAsset(const kestrum::Cullable& item);

    // The materializer for each kind: the folder one for filesystem and
    // server-library items, the camera and FTP downloaders with their
    // default temporary folders; none for the Photos library.
    static std::shared_ptr<kestrum::IngestSourceMaterializer> defaultMaterializer(kestrum::MediaEndpointKind kind);

    // Where a materialized item's file lies: for each output base in order,
    // the base with the extension appended, then `filename` beside it, then
    // any file in its folder named `filename` ignoring case, then any file
    // whose extension equals `assetExtension` ignoring case and whose name
    // without extension equals the base's name exactly. Never a file outside
    // the base's folder: a name or extension with a path separator, or the
    // name "." or "..", matches nothing.
    static std::optional<QString> locateMaterializedFile(const std::vector<QUrl>& localBaseURLs,
                                                         const QString& filename,
                                                         const std::optional<QString>& assetExtension);

    const std::optional<QByteArray>& payload() const { return payload_; }
    // The name offered for the file; "photo" when there is none.
    QString filename() const;
    // The offered name as one file name: the source gives it, so only its
    // last path component counts, and "photo" stands in for an empty name,
    // "." or "..".
    QString safeFilename() const;
    static QString safeFilename(const QString& name);
    const std::optional<kestrum::Cullable>& cullable() const { return cullable_; }
    const std::shared_ptr<kestrum::MediaEndpoint>& endpoint() const { return endpoint_; }
    const std::optional<QString>& assetExtension() const { return assetExtension_; }

    // Blocking; call it off the GUI thread. Makes the item's file local and
    // copies it to `destination` (which must not exist yet), then starts
    // the materializer's cleanup on the background pool without waiting.
    // Throws PromisedMediaFileError::itemUnavailable without an item and
    // endpoint, the materializer's error unchanged,
    // PromisedMediaFileError::fileNotMaterialized when no made file matches,
    // or std::filesystem::filesystem_error when the copy fails.
    void writePromise(const QUrl& destination, std::stop_token stop,
                      const MaterializerFactory& materializerFactory = defaultMaterializer) const;

private:
    std::optional<QByteArray> payload_;
    std::optional<QString> filename_;
    std::optional<kestrum::Cullable> cullable_;
    std::shared_ptr<kestrum::MediaEndpoint> endpoint_;
    std::optional<QString> assetExtension_;
};

} // namespace vantrel
