#include "Platform/WindowCapture.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<WindowCapture*> installedWindowCapture{nullptr};
}

WindowCapture::~WindowCapture() = default;

WindowCapture& WindowCapture::shared()
{
    if (WindowCapture* capture = installedWindowCapture.load())
        return *capture;
    return SystemPlatform::windowCapture();
}

void WindowCapture::setShared(WindowCapture* capture)
{
    installedWindowCapture.store(capture);
}

} // namespace vantu
