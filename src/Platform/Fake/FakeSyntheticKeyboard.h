#pragma once

#include "Platform/SyntheticKeyboard.h"

#include <QList>

namespace vantu {

// Records the key events it is asked to post.
class FakeSyntheticKeyboard final : public SyntheticKeyboard {
public:
    struct Event {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool keyDown;
        friend bool operator==(const Event&, const Event&) = default;
    };

    bool postKey(Qt::Key key, Qt::KeyboardModifiers modifiers, bool keyDown) override
    {
        m_events.append({key, modifiers, keyDown});
        return m_succeeds;
    }

    QList<Event> events() const { return m_events; }
    void setSucceeds(bool succeeds) { m_succeeds = succeeds; }

private:
    QList<Event> m_events;
    bool m_succeeds = true;
};

} // namespace vantu
