#pragma once

#include "Platform/UrlOpener.h"

#include <QList>

namespace vantu {

// Records every address instead of opening it; installs itself as UrlOpener::shared() while alive.
class FakeUrlOpener final : public UrlOpener {
public:
    FakeUrlOpener() { UrlOpener::setShared(this); }
    ~FakeUrlOpener() override { UrlOpener::setShared(nullptr); }

    bool open(const QUrl& url) override
    {
        opened.append(url);
        return result;
    }

    QList<QUrl> opened;
    bool result = true;
};

} // namespace vantu
