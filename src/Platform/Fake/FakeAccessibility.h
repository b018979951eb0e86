#pragma once

#include "Platform/Accessibility.h"

#include <QHash>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vantu {

// An accessible element whose answers a test sets.
class FakeAccessibleElement final : public AccessibleElement {
public:
    explicit FakeAccessibleElement(AccessibleRole role = AccessibleRole::other, std::optional<QString> roleName = {})
        : m_role(role), m_roleName(std::move(roleName)) {}

    AccessibleRole role() override { ++m_queries; return m_role; }
    std::optional<QString> roleName() override { return m_roleName; }
    std::optional<QString> value() override { return m_value; }
    bool isValueSettable() override { return m_settable; }
    std::optional<QList<std::shared_ptr<AccessibleElement>>> children() override { return m_children; }
    std::optional<QString> documentURL() override { return m_documentURL; }
    bool isShowing() override { return m_showing; }

    void setValue(std::optional<QString> value) { m_value = std::move(value); }
    void setSettable(bool settable) { m_settable = settable; }
    void setDocumentURL(std::optional<QString> url) { m_documentURL = std::move(url); }
    void setShowing(bool showing) { m_showing = showing; }
    void setChildren(std::optional<QList<std::shared_ptr<AccessibleElement>>> children) { m_children = std::move(children); }
    // Appends a child and returns it.
    std::shared_ptr<FakeAccessibleElement> addChild(AccessibleRole role, std::optional<QString> roleName = {});
    // How often role() was asked (whether the search visited this element).
    int queries() const { return m_queries; }

private:
    AccessibleRole m_role;
    std::optional<QString> m_roleName;
    std::optional<QString> m_value;
    bool m_settable = false;
    std::optional<QList<std::shared_ptr<AccessibleElement>>> m_children = QList<std::shared_ptr<AccessibleElement>>{};
    std::optional<QString> m_documentURL;
    bool m_showing = true;
    int m_queries = 0;
};

// Focused elements and windows per process, as a test sets them. While held, every question waits
// until the test releases it: an application that never answers. A held question gives up after
// `holdGuard` (and counts as abandoned), so a fault that asks on the wrong thread fails its test
// instead of hanging it.
class FakeAccessibility final : public Accessibility {
public:
    FakeAccessibility() = default;
    // Takes the other fake's answers and counts (a test starting afresh); a hold is not taken over.
    FakeAccessibility& operator=(FakeAccessibility&& other);

    std::shared_ptr<AccessibleElement> focusedElement(qint64 processID) override;
    std::shared_ptr<AccessibleElement> focusedWindow(qint64 processID) override;

    void setFocusedElement(qint64 processID, std::shared_ptr<AccessibleElement> element);
    void setFocusedWindow(qint64 processID, std::shared_ptr<AccessibleElement> window);
    int windowQueries() const;

    static constexpr std::chrono::seconds holdGuard{30};

    // Every later question waits until release().
    void hold();
    void release();
    // Questions waiting in a hold right now, and those that gave up waiting.
    int waitingQueries() const;
    int abandonedQueries() const;

private:
    // Waits out a hold; called with the lock held.
    void waitWhileHeld(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
    int m_waiting = 0;
    int m_abandoned = 0;
    QHash<qint64, std::shared_ptr<AccessibleElement>> m_focused;
    QHash<qint64, std::shared_ptr<AccessibleElement>> m_windows;
    int m_windowQueries = 0;
};

} // namespace vantu
