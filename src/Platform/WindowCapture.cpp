#include "Platform/WindowCapture.h"

#include "Platform/Linux/XCompositeWindowCapture.h"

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
    static XCompositeWindowCapture system;
    return system;
}

void WindowCapture::setShared(WindowCapture* capture)
{
    installed.store(capture);
}

} // namespace vantu
