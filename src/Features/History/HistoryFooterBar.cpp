#include "Features/History/HistoryFooterBar.h"

#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QComboBox>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vantu {

namespace {
constexpr int lockPixelSize = 12;  // a 10-point symbol
constexpr int captionPixelSize = 11;
constexpr int pickerPixelSize = 11;  // the small control size
constexpr double backgroundOpacity = 0.85;
} // namespace

HistoryFooterBar::HistoryFooterBar(QWidget* parent)
    : HistoryFooterBar(UserDefaults::standard(), parent)
{
}

HistoryFooterBar::HistoryFooterBar(UserDefaults& defaults, QWidget* parent)
    : QWidget(parent)
    , m_defaults(defaults)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(spacing);

    m_lock = new QLabel(this);
    m_lock->setFixedSize(lockPixelSize, lockPixelSize);
    layout->addWidget(m_lock, 0, Qt::AlignVCenter);

    m_caption = new QLabel(localized("紀錄保存在本機"), this);
    m_caption->setTextFormat(Qt::PlainText);
    QFont captionFont = m_caption->font();
    captionFont.setPixelSize(captionPixelSize);
    m_caption->setFont(captionFont);
    layout->addWidget(m_caption, 0, Qt::AlignVCenter);

    layout->addStretch(1);

    m_picker = new QComboBox(this);
    QFont pickerFont = m_picker->font();
    pickerFont.setPixelSize(pickerPixelSize);
    m_picker->setFont(pickerFont);
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_picker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // In the order of choices().
    m_picker->addItem(localized("保留 30 天"), 30);
    m_picker->addItem(localized("保留 60 天"), 60);
    m_picker->addItem(localized("保留 90 天"), 90);
    layout->addWidget(m_picker, 0, Qt::AlignVCenter);

    // A faint shadow cast upwards, onto the list the bar floats over.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.05f));
    shadow->setBlurRadius(6);
    shadow->setOffset(0, -1);
    setGraphicsEffect(shadow);

    applyColours();
    showStoredValue();

    // `activated` comes only from the user's pick, never from showing a stored value.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QVariant days = m_picker->itemData(index);
        if (days.isValid())
            SettingsKeys::retentionDays.set(m_defaults, days.toLongLong());
    });
    // The settings screen writes the same key.
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::retentionDays.key())
            showStoredValue();
    });
}

HistoryFooterBar::~HistoryFooterBar() = default;

QList<int> HistoryFooterBar::choices()
{
    return {30, 60, 90};
}

void HistoryFooterBar::showStoredValue()
{
    // The stored value as it is: the typed read turns values below 1 into the default, and the
    // picker would then claim 90 days for a history that the clean-up keeps for ever. Any value
    // other than the three shows no choice (-1); nothing is written back.
    const QString key = SettingsKeys::retentionDays.key();
    const qint64 days = m_defaults.object(key).isValid() ? m_defaults.integerForKey(key)
                                                         : SettingsKeys::retentionDays.defaultValue;
    m_picker->setCurrentIndex(int(choices().indexOf(days)));
}

void HistoryFooterBar::applyColours()
{
    const QColor secondary = Theme::secondary(palette());
    m_lock->setPixmap(SymbolProvider::pixmap(QStringLiteral("lock.fill"), lockPixelSize, secondary, devicePixelRatioF()));
    QPalette captionPalette = m_caption->palette();
    captionPalette.setColor(QPalette::WindowText, secondary);
    m_caption->setPalette(captionPalette);
}

void HistoryFooterBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void HistoryFooterBar::paintEvent(QPaintEvent*)
{
    // The window's background, slightly translucent over the list.
    QPainter painter(this);
    painter.fillRect(rect(), Theme::withOpacity(palette().color(QPalette::Window), backgroundOpacity));
}

} // namespace vantu
