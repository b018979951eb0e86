#include "Platform/WindowCapture.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<WindowCapture*> installed{nullptr};
}

WindowCapture::~WindowCapture() = default;

WindowCapture& WindowCapture::shared()
{
    if (WindowCapture* capture = installed.load())
        return *capture;
    return SystemPlatform::windowCapture();
}

void WindowCapture::setShared(WindowCapture* capture)
{
    installed.store(capture);
}

} // namespace vantu
