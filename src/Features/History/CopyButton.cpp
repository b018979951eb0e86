#include "Features/History/CopyButton.h"

#include "Dictation/ClipboardInserter.h"
#include "Foundation/Clock.h"
#include "Platform/Pasteboard.h"

#include <QEasingCurve>
#include <QVariantAnimation>

namespace vantu {

namespace {
const QString copySymbol = QStringLiteral("doc.on.doc");
const QString copiedSymbol = QStringLiteral("checkmark");
// The system's green.
const QColor copiedGreen(52, 199, 89);
} // namespace

CopyButton::CopyButton(const QString& text, bool shown, QWidget* parent)
    : ActionIconButton(copySymbol, QStringLiteral("複製"), std::nullopt, parent)
    , m_text(text)
    , m_shown(shown)
{
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(int(fadeDuration.count()));
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setOpacity(value.toDouble()); });
    setOpacity(m_shown ? 1 : 0);
    connect(this, &QAbstractButton::clicked, this, &CopyButton::copy);
}

CopyButton::~CopyButton()
{
    m_fade->stop();
}

void CopyButton::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    updateOpacity();
}

void CopyButton::copy()
{
    Pasteboard& pasteboard = Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.writeItem({{QString::fromLatin1(ClipboardInserter::plainTextType), m_text.toUtf8()}});
    setCopied(true);
    // Every click ends its own check mark; none is cancelled by a later click.
    Clock::shared().singleShot(copiedDuration, this, [this] { setCopied(false); });
}

void CopyButton::setCopied(bool copied)
{
    if (copied == m_copied)
        return;
    m_copied = copied;
    setSymbolName(copied ? copiedSymbol : copySymbol);
    setColor(copied ? std::optional<QColor>(copiedGreen) : std::nullopt);
    updateOpacity();
    Q_EMIT isCopiedChanged(copied);
}

void CopyButton::updateOpacity()
{
    const double target = m_shown || m_copied ? 1.0 : 0.0;
    m_fade->stop();
    if (opacity() == target)
        return;
    m_fade->setStartValue(opacity());
    m_fade->setEndValue(target);
    m_fade->start();
}

} // namespace vantu
