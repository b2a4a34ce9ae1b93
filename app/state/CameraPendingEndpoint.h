#pragma once

#include "Kestrum/camera/ImageCaptureCameraEndpoint.h"

#include <atomic>

namespace vantrel {

// The endpoint of a connected camera whose contents cannot be read yet: it
// has its identity and follows the device's connection, but lists nothing.
// Every read fails with MediaEndpointReadError (unsupported), a ref of
// another endpoint with wrongEndpoint; every write fails per item.
class CameraPendingEndpoint final : public kestrum::ImageCaptureCameraEndpoint {
public:
    // Identified as "camera:" + `deviceIdentifier`; connected.
    explicit CameraPendingEndpoint(const QString& deviceIdentifier);

    QString deviceIdentifier() const { return deviceIdentifier_; }
    bool isConnected() const { return connected_.load(); }
    void setConnected(bool connected) { connected_.store(connected); }

    kestrum::MediaEndpointID id() const override;
    kestrum::MediaEndpointKind kind() const override;
    kestrum::MediaEndpointCapabilities capabilities() const override;
    std::vector<kestrum::Cullable> loadCullables(std::stop_token stop) override;
    std::vector<kestrum::MediaEndpointContainerNode> loadContainerNodes(std::stop_token stop) override;
    std::optional<kestrum::CullableDetails> loadDetails(const kestrum::CullableRef& ref,
                                                        kestrum::ImageAssetPreference assetPreference,
                                                        std::stop_token stop) override;
    std::optional<kestrum::ImageRendition> loadImages(const kestrum::ImageReadRequest& request,
                                                      std::stop_token stop) override;
    kestrum::MediaEndpointOperationResult updateEXIF(const std::vector<kestrum::EXIFUpdate>& updates,
                                                     std::stop_token stop) override;
    kestrum::MediaEndpointOperationResult perform(const kestrum::MediaEndpointOperation& operation,
                                                  std::stop_token stop) override;
    kestrum::CreateCullableResult createCullables(const std::vector<kestrum::CreateCullableRequest>& requests,
                                                  std::stop_token stop) override;
    QUrl materializeOriginals(const std::vector<kestrum::MediaAsset>& assets, const kestrum::Cullable& cullable,
                              const QUrl& folderURL, kestrum::WorkflowExtensionCaseOption extensionCase,
                              std::stop_token stop) override;

private:
    void requireOwnRef(const kestrum::CullableRef& ref) const;

    const QString deviceIdentifier_;
    const kestrum::MediaEndpointID id_;
    std::atomic<bool> connected_{true};
};

} // namespace vantrel
