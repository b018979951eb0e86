#pragma once

#include "Platform/Pasteboard.h"

#include <QStringList>

namespace vantu {

// An in-memory pasteboard of several items. Types listed by makeUnreadable() yield no data.
class FakePasteboard final : public Pasteboard {
public:
    qint64 changeCount() override { return m_changeCount; }
    QList<PasteboardItem> readItems() override;
    void clearContents() override;
    void writeItem(const PasteboardItem& item) override;

    // What the pasteboard holds now, unreadable types included.
    QList<PasteboardItem> items() const { return m_items; }
    // Another application's copy: replaces the contents and raises the change count once.
    void copyFromOtherApplication(QList<PasteboardItem> items);
    void makeUnreadable(const QString& type) { m_unreadable << type; }
    int writeCount() const { return m_writes; }

private:
    QList<PasteboardItem> m_items;
    QStringList m_unreadable;
    qint64 m_changeCount = 0;
    int m_writes = 0;
};

} // namespace vantu
