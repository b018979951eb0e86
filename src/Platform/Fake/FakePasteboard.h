#pragma once

#include "Platform/Pasteboard.h"

#include <QStringList>
#include <functional>

namespace vantu {

// An in-memory pasteboard of several items. Types listed by makeUnreadable() yield no data.
// It is its own paste channel: the focused window reads every offered item unless told otherwise.
class FakePasteboard final : public Pasteboard, public PasteChannel {
public:
    qint64 changeCount() override { return m_changeCount; }
    QList<PasteboardItem> readItems() override;
    void clearContents() override;
    void writeItem(const PasteboardItem& item) override;
    std::shared_ptr<PasteChannel> pasteChannel() override { return {std::shared_ptr<void>(), this}; }

    bool offer(const PasteboardItem& item) override;
    bool serveUntilFocusedClientReads(std::chrono::milliseconds atLeast, std::chrono::milliseconds timeout) override;
    bool restore(const QList<PasteboardItem>& items) override;

    // What the pasteboard holds now, unreadable types included.
    QList<PasteboardItem> items() const { return m_items; }
    // Another application's copy: replaces the contents and raises the change count once.
    void copyFromOtherApplication(QList<PasteboardItem> items);
    void makeUnreadable(const QString& type) { m_unreadable << type; }
    int writeCount() const { return m_writes; }
    // Whether the focused window reads what a paste offers; what else happens while it is served.
    void setFocusedWindowReads(bool reads) { m_focusedWindowReads = reads; }
    void setWhileServing(std::function<void()> action) { m_whileServing = std::move(action); }
    // Every item a paste offered, oldest first.
    QList<PasteboardItem> offered() const { return m_offered; }

private:
    QList<PasteboardItem> m_items;
    QStringList m_unreadable;
    qint64 m_changeCount = 0;
    int m_writes = 0;
    bool m_focusedWindowReads = true;
    std::function<void()> m_whileServing;
    qint64 m_offeredChange = -1;
    QList<PasteboardItem> m_offered;
};

} // namespace vantu
