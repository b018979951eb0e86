#include "Hotkeys/KeyboardDiagramView.h"

#include "Widgets/Theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vantu {

namespace {

constexpr double functionKeyWidth = 1.143;
constexpr qreal pictureCornerRadius = 10;
constexpr qreal keyCornerRadius = 4;
constexpr qreal strokeWidth = 0.5;
constexpr int glowRadius = 6;

QList<QList<KeyDef>> pcKeyboardRows()
{
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    const double f = functionKeyWidth;
    return {
        {{s("esc"), 53, f}, {s("F1"), 122, f}, {s("F2"), 120, f}, {s("F3"), 99, f}, {s("F4"), 118, f},
         {s("F5"), 96, f}, {s("F6"), 97, f}, {s("F7"), 98, f}, {s("F8"), 100, f}, {s("F9"), 101, f},
         {s("F10"), 109, f}, {s("F11"), 103, f}, {s("F12"), 111, f}, {s("del"), 117, f}},
        {{s("`"), 50}, {s("1"), 18}, {s("2"), 19}, {s("3"), 20}, {s("4"), 21}, {s("5"), 23}, {s("6"), 22},
         {s("7"), 26}, {s("8"), 28}, {s("9"), 25}, {s("0"), 29}, {s("-"), 27}, {s("="), 24},
         {s("⌫"), 51, 2}, {s("pgup"), 116}},
        {{s("⇥"), 48, 1.5}, {s("Q"), 12}, {s("W"), 13}, {s("E"), 14}, {s("R"), 15}, {s("T"), 17}, {s("Y"), 16},
         {s("U"), 32}, {s("I"), 34}, {s("O"), 31}, {s("P"), 35}, {s("["), 33}, {s("]"), 30},
         {s("\\"), 42, 1.5}, {s("home"), 115}},
        {{s("⇪"), 57, 1.75}, {s("A"), 0}, {s("S"), 1}, {s("D"), 2}, {s("F"), 3}, {s("G"), 5}, {s("H"), 4},
         {s("J"), 38}, {s("K"), 40}, {s("L"), 37}, {s(";"), 41}, {s("'"), 39}, {s("⏎"), 36, 2.25},
         {s("pgdn"), 121}},
        {{s("⇧"), 56, 2.25}, {s("Z"), 6}, {s("X"), 7}, {s("C"), 8}, {s("V"), 9}, {s("B"), 11}, {s("N"), 45},
         {s("M"), 46}, {s(","), 43}, {s("."), 47}, {s("/"), 44}, {s("⇧"), 60, 1.75}, {s("▲"), 126},
         {s("end"), 119}},
        {{s("Ctrl"), 59}, {s("Super"), 55}, {s("Alt"), 58, 1.25}, {QString(), 49, 5.5}, {s("Alt"), 61, 1.25},
         {s("Super"), 54}, {s("Menu"), 110}, {s("Ctrl"), 62}, {s("◀"), 123}, {s("▼"), 125}, {s("▶"), 124}},
    };
}

QColor mix(const QColor& from, const QColor& to, double amount)
{
    const auto between = [amount](float a, float b) { return static_cast<float>(a + (b - a) * amount); };
    return QColor::fromRgbF(between(from.redF(), to.redF()), between(from.greenF(), to.greenF()),
                            between(from.blueF(), to.blueF()), between(from.alphaF(), to.alphaF()));
}

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}

QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity));
}

QColor grey(double level)
{
    return QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level));
}

// The system blue of the light and the dark appearance.
QColor blue(bool dark, double opacity)
{
    QColor color = dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// Number of characters as a reader counts them (a symbol outside the BMP is one).
qsizetype characterCount(const QString& text)
{
    return QStringView(text).toUcs4().size();
}

} // namespace

KeyboardDiagramView::KeyboardDiagramView(QSet<quint16> highlightedKeyCodes, QWidget* parent)
    : QWidget(parent)
    , m_rows(pcKeyboardRows())
    , m_highlighted(std::move(highlightedKeyCodes))
    , m_animation(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation->setDuration(highlightAnimationMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_progress = 1.0;
        m_startAmounts.clear();
        update();
    });
}

KeyboardDiagramView::~KeyboardDiagramView() = default;

void KeyboardDiagramView::setHighlightedKeyCodes(const QSet<quint16>& keyCodes)
{
    if (keyCodes == m_highlighted)
        return;
    // Each key that changes starts from where it is now, also in the middle of a fade.
    QHash<quint16, double> starts;
    QSet<quint16> changing = m_highlighted;
    changing.unite(keyCodes);
    for (auto code = m_startAmounts.cbegin(); code != m_startAmounts.cend(); ++code)
        changing.insert(code.key());
    for (const quint16 code : std::as_const(changing))
        starts.insert(code, highlightAmount(code));
    m_highlighted = keyCodes;
    m_animation->stop();
    if (isVisible()) {
        m_startAmounts = starts;
        m_progress = 0.0;
        m_animation->start();
    } else {
        m_startAmounts.clear();
        m_progress = 1.0;
    }
    update();
}

QStringList KeyboardDiagramView::highlightedKeyIDs() const
{
    QStringList ids;
    for (const QList<KeyDef>& row : m_rows) {
        for (const KeyDef& key : row) {
            if (m_highlighted.contains(key.keyCode()))
                ids.append(key.id());
        }
    }
    return ids;
}

double KeyboardDiagramView::keyWidth(double units)
{
    return keySize * units + keySpacing * (units - 1);
}

double KeyboardDiagramView::labelPixelSize(const QString& label)
{
    const qsizetype count = characterCount(label);
    if (count > 2)
        return 7.5;
    if (count == 2)
        return 8.5;
    return 10;
}

double KeyboardDiagramView::rowWidth(const QList<KeyDef>& row) const
{
    double width = 0;
    for (const KeyDef& key : row)
        width += keyWidth(key.width());
    if (!row.isEmpty())
        width += keySpacing * static_cast<double>(row.size() - 1);
    return width;
}

double KeyboardDiagramView::contentWidth() const
{
    double widest = 0;
    for (const QList<KeyDef>& row : m_rows)
        widest = std::max(widest, rowWidth(row));
    return widest;
}

std::optional<QRectF> KeyboardDiagramView::keyFrame(const QString& id) const
{
    const double widest = contentWidth();
    double y = padding;
    for (const QList<KeyDef>& row : m_rows) {
        double x = padding + (widest - rowWidth(row)) / 2;
        for (const KeyDef& key : row) {
            const double width = keyWidth(key.width());
            if (key.id() == id)
                return QRectF(x, y, width, keySize);
            x += width + keySpacing;
        }
        y += keySize + keySpacing;
    }
    return std::nullopt;
}

QSize KeyboardDiagramView::sizeHint() const
{
    const double rows = static_cast<double>(m_rows.size());
    const double height = keySize * rows + keySpacing * (rows - 1);
    return QSize(static_cast<int>(std::ceil(contentWidth() + 2 * padding)),
                 static_cast<int>(std::ceil(height + 2 * padding)));
}

QSize KeyboardDiagramView::minimumSizeHint() const
{
    return sizeHint() / 2;
}

double KeyboardDiagramView::drawingScale() const
{
    const QSize natural = sizeHint();
    return std::min({1.0, width() / double(natural.width()), height() / double(natural.height())});
}

double KeyboardDiagramView::highlightAmount(quint16 keyCode) const
{
    const double target = m_highlighted.contains(keyCode) ? 1.0 : 0.0;
    const double start = m_startAmounts.value(keyCode, target);
    return start + (target - start) * m_progress;
}

void KeyboardDiagramView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::isDark(palette());
    if (const double factor = drawingScale(); factor < 1.0) {
        const QSizeF drawn = QSizeF(sizeHint()) * factor;
        painter.translate((width() - drawn.width()) / 2.0, (height() - drawn.height()) / 2.0);
        painter.scale(factor, factor);
    }

    const double rows = static_cast<double>(m_rows.size());
    const QRectF picture(0, 0, contentWidth() + 2 * padding, keySize * rows + keySpacing * (rows - 1) + 2 * padding);
    const QRectF outline = picture.adjusted(strokeWidth / 2, strokeWidth / 2, -strokeWidth / 2, -strokeWidth / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? white(0.07) : black(0.04));
    painter.drawRoundedRect(outline, pictureCornerRadius, pictureCornerRadius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::withOpacity(dark ? white(0.1) : black(0.08), 0.6), strokeWidth));
    painter.drawRoundedRect(outline, pictureCornerRadius, pictureCornerRadius);

    const QColor unlitText = dark ? white(0.4) : grey(0.35);
    const QColor unlitFill = dark ? white(0.06) : grey(0.88);
    const QColor unlitBorder = dark ? white(0.08) : black(0.08);
    const double dpi = logicalDpiY();

    // The glow of lit keys first, so that it lies under their neighbours.
    painter.setPen(Qt::NoPen);
    for (const QList<KeyDef>& row : m_rows) {
        for (const KeyDef& key : row) {
            const double amount = highlightAmount(key.keyCode());
            if (amount <= 0)
                continue;
            const QRectF frame = *keyFrame(key.id());
            painter.setBrush(blue(dark, 0.3 * amount / glowRadius));
            for (int spread = glowRadius; spread >= 1; --spread)
                painter.drawRoundedRect(frame.adjusted(-spread, -spread, spread, spread), keyCornerRadius + spread,
                                        keyCornerRadius + spread);
        }
    }

    for (const QList<KeyDef>& row : m_rows) {
        for (const KeyDef& key : row) {
            const double amount = highlightAmount(key.keyCode());
            const QRectF frame = *keyFrame(key.id());
            const QRectF shape = frame.adjusted(strokeWidth / 2, strokeWidth / 2, -strokeWidth / 2, -strokeWidth / 2);
            painter.setPen(Qt::NoPen);
            painter.setBrush(mix(unlitFill, blue(dark, 0.55), amount));
            painter.drawRoundedRect(shape, keyCornerRadius, keyCornerRadius);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(mix(unlitBorder, blue(dark, 0.7), amount), strokeWidth));
            painter.drawRoundedRect(shape, keyCornerRadius, keyCornerRadius);

            if (key.label().isEmpty())
                continue;
            QFont labelFont = font();
            // Sizes in pixels, fractions included: points at this screen's resolution.
            labelFont.setPointSizeF(labelPixelSize(key.label()) * 72.0 / dpi);
            labelFont.setWeight(amount >= 0.5 ? QFont::DemiBold : QFont::Normal);
            painter.setFont(labelFont);
            painter.setPen(mix(unlitText, white(1.0), amount));
            painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, key.label());
        }
    }
}

} // namespace vantu
