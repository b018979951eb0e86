#pragma once

#include "Platform/DesktopNotifier.h"

#include <QList>
#include <QMutex>

namespace vantu {

// A DesktopNotifier for tests: keeps every request it is given, in order.
class FakeDesktopNotifier final : public DesktopNotifier {
public:
    void post(const Request& request) override;

    QList<Request> requests() const;
    void clear();

private:
    mutable QMutex m_mutex;
    QList<Request> m_requests;
};

} // namespace vantu
