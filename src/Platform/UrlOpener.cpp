#include "Platform/UrlOpener.h"

#include <QDesktopServices>

#include <atomic>

namespace vantu {

namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

std::atomic<UrlOpener*> g_override{nullptr};

} // namespace

UrlOpener::~UrlOpener() = default;

UrlOpener& UrlOpener::shared()
{
    if (UrlOpener* opener = g_override.load())
        return *opener;
    static DesktopUrlOpener desktop;
    return desktop;
}

void UrlOpener::setShared(UrlOpener* opener)
{
    g_override.store(opener);
}

} // namespace vantu
