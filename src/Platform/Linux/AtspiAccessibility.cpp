#include "Platform/Linux/AtspiAccessibility.h"

#include "Foundation/Log.h"

#include <QDeadlineTimer>

#include <atspi/atspi.h>

VANTU_LOGGING_CATEGORY(lcAtspi, "AtspiAccessibility")

namespace vantu {

namespace {

// Children beyond this many per element are not looked at (long lists, tables).
constexpr int maxChildren = 200;
// Elements a focus search visits at most.
constexpr int maxVisitedForFocus = 3000;

// The budget that the calls of one query share.
struct Query {
    QDeadlineTimer deadline{AtspiAccessibility::queryTimeoutMs};
    bool expired() const { return deadline.hasExpired(); }
};

// Clears a GError and tells whether there was one.
bool failed(GError*& error)
{
    if (!error)
        return false;
    qCDebug(lcAtspi) << "AT-SPI call failed:" << error->message;
    g_clear_error(&error);
    return true;
}

class AtspiElement final : public AccessibleElement {
public:
    AtspiElement(AtspiAccessible* accessible, std::shared_ptr<Query> query)
        : m_accessible(accessible), m_query(std::move(query)) {}
    ~AtspiElement() override { g_object_unref(m_accessible); }

    AccessibleRole role() override
    {
        if (m_query->expired())
            return AccessibleRole::unknown;
        GError* error = nullptr;
        const AtspiRole role = atspi_accessible_get_role(m_accessible, &error);
        if (failed(error))
            return AccessibleRole::unknown;
        switch (role) {
        case ATSPI_ROLE_ENTRY:
        case ATSPI_ROLE_PASSWORD_TEXT:
        case ATSPI_ROLE_EDITBAR:
            return AccessibleRole::textField;
        case ATSPI_ROLE_TEXT:
            return hasState(ATSPI_STATE_MULTI_LINE) ? AccessibleRole::textArea : AccessibleRole::textField;
        case ATSPI_ROLE_TERMINAL:
            // A terminal takes what is typed or pasted, though it reports itself as not editable
            // (GNOME Terminal's VTE): counted as text, so a paste into it is not offered again.
            return AccessibleRole::textArea;
        case ATSPI_ROLE_COMBO_BOX:
            return AccessibleRole::comboBox;
        case ATSPI_ROLE_DOCUMENT_WEB:
            return AccessibleRole::webArea;
        case ATSPI_ROLE_SCROLL_PANE:
            return AccessibleRole::scrollArea;
        case ATSPI_ROLE_INVALID:
            return AccessibleRole::unknown;
        default:
            return AccessibleRole::other;
        }
    }

    std::optional<QString> roleName() override
    {
        if (m_query->expired())
            return std::nullopt;
        GError* error = nullptr;
        gchar* name = atspi_accessible_get_role_name(m_accessible, &error);
        if (failed(error) || !name)
            return std::nullopt;
        QString result = QString::fromUtf8(name);
        g_free(name);
        return result;
    }

    std::optional<QString> value() override
    {
        if (m_query->expired())
            return std::nullopt;
        AtspiText* text = atspi_accessible_get_text_iface(m_accessible);
        if (!text)
            return std::nullopt;
        GError* error = nullptr;
        gchar* contents = atspi_text_get_text(text, 0, -1, &error);
        g_object_unref(text);
        if (failed(error) || !contents)
            return std::nullopt;
        QString result = QString::fromUtf8(contents);
        g_free(contents);
        return result;
    }

    bool isValueSettable() override { return hasState(ATSPI_STATE_EDITABLE); }

    std::optional<QList<std::shared_ptr<AccessibleElement>>> children() override
    {
        if (m_query->expired())
            return std::nullopt;
        GError* error = nullptr;
        const gint count = atspi_accessible_get_child_count(m_accessible, &error);
        if (failed(error) || count < 0)
            return std::nullopt;
        QList<std::shared_ptr<AccessibleElement>> result;
        for (gint i = 0; i < qMin(count, maxChildren) && !m_query->expired(); ++i) {
            AtspiAccessible* child = atspi_accessible_get_child_at_index(m_accessible, i, &error);
            if (failed(error) || !child)
                continue;
            result.append(std::make_shared<AtspiElement>(child, m_query));
        }
        return result;
    }

    std::optional<QString> documentURL() override
    {
        if (m_query->expired())
            return std::nullopt;
        AtspiDocument* document = atspi_accessible_get_document_iface(m_accessible);
        if (!document)
            return std::nullopt;
        // Firefox names the attribute "DocURL", Chromium-family browsers "URI"; one call reads both.
        GError* error = nullptr;
        GHashTable* attributes = atspi_document_get_document_attributes(document, &error);
        g_object_unref(document);
        if (failed(error) || !attributes) {
            if (attributes)
                g_hash_table_unref(attributes);
            return std::nullopt;
        }
        std::optional<QString> result;
        for (const char* name : {"DocURL", "URI"}) {
            const auto* url = static_cast<const gchar*>(g_hash_table_lookup(attributes, name));
            if (url && *url) {
                result = QString::fromUtf8(url);
                break;
            }
        }
        g_hash_table_unref(attributes);
        return result;
    }

    bool isShowing() override { return hasState(ATSPI_STATE_SHOWING); }

    bool hasState(AtspiStateType state)
    {
        if (m_query->expired())
            return false;
        AtspiStateSet* states = atspi_accessible_get_state_set(m_accessible);
        if (!states)
            return false;
        const bool contains = atspi_state_set_contains(states, state);
        g_object_unref(states);
        return contains;
    }

    AtspiAccessible* accessible() const { return m_accessible; }

private:
    AtspiAccessible* m_accessible;
    std::shared_ptr<Query> m_query;
};

// The application object of a process on the accessibility bus; null when it is not there.
AtspiAccessible* applicationOf(qint64 processID, const Query& query)
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    // The desktop's list of applications is kept from the registry's announcements; ask afresh.
    atspi_accessible_clear_cache(desktop);
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(desktop, &error);
    AtspiAccessible* found = nullptr;
    for (gint i = 0; !failed(error) && i < count && !found && !query.expired(); ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, &error);
        if (failed(error) || !app)
            continue;
        const guint pid = atspi_accessible_get_process_id(app, &error);
        if (!failed(error) && qint64(pid) == processID)
            found = app;
        else
            g_object_unref(app);
    }
    g_object_unref(desktop);
    return found;
}

// The frame of the application that is active, else its first window-like child.
std::shared_ptr<AtspiElement> activeWindowOf(AtspiAccessible* app, const std::shared_ptr<Query>& query)
{
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(app, &error);
    if (failed(error))
        return nullptr;
    std::shared_ptr<AtspiElement> fallback;
    for (gint i = 0; i < qMin(count, maxChildren) && !query->expired(); ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(app, i, &error);
        if (failed(error) || !child)
            continue;
        auto element = std::make_shared<AtspiElement>(child, query);
        if (element->hasState(ATSPI_STATE_ACTIVE))
            return element;
        if (!fallback && element->hasState(ATSPI_STATE_SHOWING))
            fallback = element;
    }
    return fallback;
}

std::shared_ptr<AtspiElement> findFocused(const std::shared_ptr<AtspiElement>& element, int& visited,
                                          const Query& query)
{
    if (++visited > maxVisitedForFocus || query.expired())
        return nullptr;
    AtspiStateSet* states = atspi_accessible_get_state_set(element->accessible());
    if (!states)
        return nullptr;
    const bool focused = atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
    const bool showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    const bool managesDescendants = atspi_state_set_contains(states, ATSPI_STATE_MANAGES_DESCENDANTS);
    g_object_unref(states);
    if (focused)
        return element;
    if (!showing || managesDescendants)
        return nullptr;
    const auto children = element->children();
    if (!children)
        return nullptr;
    for (const auto& child : *children) {
        if (auto found = findFocused(std::static_pointer_cast<AtspiElement>(child), visited, query))
            return found;
    }
    return nullptr;
}

} // namespace

AtspiAccessibility::AtspiAccessibility() = default;

AtspiAccessibility::~AtspiAccessibility()
{
    if (m_context)
        g_main_context_unref(m_context);
}

bool AtspiAccessibility::ensureInitialized()
{
    if (m_initialized) {
        // What the bus sent since the last question (cache updates) is handled here, on this thread.
        if (m_context) {
            while (g_main_context_iteration(m_context, FALSE)) {
            }
        }
        return m_available;
    }
    m_initialized = true;
    const int status = atspi_init();
    m_available = status == 0 || status == 1;
    if (m_available) {
        // Off the default context, which the GUI thread's event loop iterates.
        m_context = g_main_context_new();
        atspi_set_main_context(m_context);
    }
    // Every call waits at most this long for an application, also right after it started.
    atspi_set_timeout(callTimeoutMs, -1);
    if (!m_available)
        qCDebug(lcAtspi) << "AT-SPI could not be initialised";
    return m_available;
}

std::shared_ptr<AccessibleElement> AtspiAccessibility::focusedWindow(qint64 processID)
{
    if (processID <= 0 || !ensureInitialized())
        return nullptr;
    auto query = std::make_shared<Query>();
    AtspiAccessible* app = applicationOf(processID, *query);
    if (!app)
        return nullptr;
    auto window = activeWindowOf(app, query);
    g_object_unref(app);
    return window;
}

std::shared_ptr<AccessibleElement> AtspiAccessibility::focusedElement(qint64 processID)
{
    if (processID <= 0 || !ensureInitialized())
        return nullptr;
    auto query = std::make_shared<Query>();
    AtspiAccessible* app = applicationOf(processID, *query);
    if (!app)
        return nullptr;
    auto window = activeWindowOf(app, query);
    g_object_unref(app);
    if (!window)
        return nullptr;
    int visited = 0;
    auto focused = findFocused(window, visited, *query);
    if (!focused)
        return nullptr;
    // The caller's questions about the element get a budget of their own.
    g_object_ref(focused->accessible());
    return std::make_shared<AtspiElement>(focused->accessible(), std::make_shared<Query>());
}

} // namespace vantu
