// The headless backend: the screen it reports, the output it draws into and the links it records.
#include "engine/headless/HeadlessBackend.h"

#include "engine/core/Log.h"
#include "engine/headless/NullRenderer.h"

namespace eng {

bool HeadlessBackend::Init(const BackendConfig& config, DeviceInfo& device) {
    int w = config.width > 0 ? config.width : 720;
    int h = config.height > 0 ? config.height : 1280;
    if (openOutput) {
        renderer = openOutput(w, h, config.fontFolder);
    } else {
        renderer = std::make_unique<NullRenderer>(w, h);
    }
    if (!renderer) {
        return false;
    }
    ApplyScreenSize(device, w, h);
    device.dpi = 320; // a phone: 720 x 1280 at this density is a 4.6 inch screen
    return true;
}

void HeadlessBackend::Resize(int width, int height, DeviceInfo& device) {
    if (width <= 0 || height <= 0 || !renderer->ResizeOutput(width, height)) {
        return;
    }
    ApplyScreenSize(device, width, height);
}

void HeadlessBackend::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        LogWarning("HeadlessBackend: not recording a link that is no web page or mail address");
        return;
    }
    RecordOpenedUrl(url);
}

} // namespace eng
