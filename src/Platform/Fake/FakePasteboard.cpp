#include "Platform/Fake/FakePasteboard.h"

namespace vantu {

QList<PasteboardItem> FakePasteboard::readItems()
{
    QList<PasteboardItem> result;
    for (const PasteboardItem& item : std::as_const(m_items)) {
        PasteboardItem readable;
        for (const auto& pair : item) {
            if (!m_unreadable.contains(pair.first))
                readable.append(pair);
        }
        result.append(readable);
    }
    return result;
}

void FakePasteboard::clearContents()
{
    m_items.clear();
    ++m_changeCount;
}

void FakePasteboard::writeItem(const PasteboardItem& item)
{
    m_items.append(item);
    ++m_changeCount;
    ++m_writes;
}

void FakePasteboard::copyFromOtherApplication(QList<PasteboardItem> items)
{
    m_items = std::move(items);
    ++m_changeCount;
}

bool FakePasteboard::offer(const PasteboardItem& item)
{
    clearContents();
    writeItem(item);
    m_offeredChange = m_changeCount;
    m_offered.append(item);
    return true;
}

bool FakePasteboard::serveUntilFocusedClientReads(std::chrono::milliseconds, std::chrono::milliseconds)
{
    if (m_whileServing)
        m_whileServing();
    return m_focusedWindowReads;
}

bool FakePasteboard::restore(const QList<PasteboardItem>& items)
{
    if (m_changeCount != m_offeredChange)
        return false;
    clearContents();
    for (const PasteboardItem& item : items)
        writeItem(item);
    return true;
}

} // namespace vantu
