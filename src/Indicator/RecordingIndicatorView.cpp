#include "Indicator/RecordingIndicatorView.h"

#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Indicator/CapsuleButton.h"
#include "Indicator/MicrophoneLabel.h"
#include "Indicator/ModeLabel.h"
#include "Indicator/RecordingIndicatorViewModel.h"
#include "Indicator/ShimmerEffect.h"
#include "Indicator/SoundWaveView.h"
#include "Localization/Localized.h"
#include "Widgets/SymbolProvider.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantu {

namespace {

constexpr int rowPaddingH = 8;
constexpr int rowPaddingV = 5;
constexpr int recordingIndicatorViewRowSpacing = 5;
constexpr int buttonSide = CapsuleButton::slotSize;
constexpr int errorPaddingH = 14;
constexpr int errorPaddingV = 8;
constexpr int errorSpacing = 6;
constexpr int errorGlyphSide = 13; // the glyph set at 12 px
constexpr int textPixelSize = 11;

// The shadow every capsule casts: black at 0.4, blurred by 10 px, 4 px down.
constexpr double shadowOpacity = 0.4;
constexpr int shadowBlur = 10;
constexpr int shadowOffsetY = 4;
constexpr int shadowMargin = 2 * shadowBlur;
// Three box passes of this radius come close to the Gaussian of a 10 px shadow.
constexpr int boxRadius = 5;

// One box-blur pass over the alpha channel of a premultiplied black image, along rows (`horizontal`)
// or columns. The colour channels stay 0, which is black at any alpha.
void boxBlurAlpha(QImage& image, bool horizontal)
{
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    std::vector<int> source(static_cast<std::size_t>(length));
    const int window = 2 * boxRadius + 1;
    for (int line = 0; line < lines; ++line) {
        const auto pixel = [&](int position) -> QRgb& {
            const int x = horizontal ? position : line;
            const int y = horizontal ? line : position;
            return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        for (int position = 0; position < length; ++position)
            source[static_cast<std::size_t>(position)] = qAlpha(pixel(position));
        int sum = 0;
        for (int position = -boxRadius; position <= boxRadius; ++position) {
            if (position >= 0 && position < length)
                sum += source[static_cast<std::size_t>(position)];
        }
        for (int position = 0; position < length; ++position) {
            pixel(position) = qRgba(0, 0, 0, sum / window);
            const int leaving = position - boxRadius;
            const int entering = position + boxRadius + 1;
            if (leaving >= 0)
                sum -= source[static_cast<std::size_t>(leaving)];
            if (entering < length)
                sum += source[static_cast<std::size_t>(entering)];
        }
    }
}

QPainterPath recordingIndicatorViewCapsulePath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

} // namespace

RecordingIndicatorView::RecordingIndicatorView(RecordingIndicatorViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());

    const auto call = [this](const std::function<void()>& (RecordingIndicatorViewModel::*action)() const) {
        return [this, action] {
            if (m_viewModel == nullptr)
                return;
            // A copy: the action may replace itself in the model while it runs.
            const std::function<void()> run = (m_viewModel->*action)();
            if (run)
                run();
        };
    };
    m_cancel = new CapsuleButton(QStringLiteral("xmark"), CapsuleButton::Style::cancel, QT_TRID_NOOP("取消"),
                                 call(&RecordingIndicatorViewModel::onCancel), this);
    m_confirm = new CapsuleButton(QStringLiteral("checkmark"), CapsuleButton::Style::confirm, QT_TRID_NOOP("完成並插入"),
                                  call(&RecordingIndicatorViewModel::onConfirm), this);
    m_close = new CapsuleButton(QStringLiteral("xmark"), CapsuleButton::Style::cancel, QT_TRID_NOOP("關閉"),
                                call(&RecordingIndicatorViewModel::onCancel), this);
    m_signIn = new CapsuleButton(QStringLiteral("checkmark"), CapsuleButton::Style::confirm, QT_TRID_NOOP("登入"),
                                 call(&RecordingIndicatorViewModel::onConfirm), this);
    m_meterSlot = new SoundWaveView(viewModel != nullptr ? viewModel->soundWaveView() : nullptr, this);
    m_microphoneLabel = new MicrophoneLabel(QString(), QStringLiteral("mic.fill"), false, false, this);
    m_modeLabel = new ModeLabel(QString(), false, call(&RecordingIndicatorViewModel::onModeLabelTap), false, this);
    // Nothing shows until the model has a state to show.
    for (CapsuleButton* button : {m_cancel, m_confirm, m_close, m_signIn})
        button->hide();
    m_meterSlot->hide();
    m_microphoneLabel->hide();
    m_modeLabel->hide();

    m_alwaysListening = SettingsKeys::alwaysListening.value();
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key != SettingsKeys::alwaysListening.key())
            return;
        m_alwaysListening = SettingsKeys::alwaysListening.value();
        refresh();
    });

    if (viewModel != nullptr) {
        using Model = RecordingIndicatorViewModel;
        for (const auto signal : {&Model::stateChanged, &Model::waveRevealedChanged, &Model::microphoneNameChanged,
                                  &Model::isBluetoothMicrophoneChanged, &Model::modeNameChanged,
                                  &Model::modeIsManualOverrideChanged, &Model::micLabelVisibleChanged,
                                  &Model::modeLabelVisibleChanged})
            connect(viewModel, signal, this, &RecordingIndicatorView::refresh);
    }
    retranslate();
}

RecordingIndicatorView::~RecordingIndicatorView() = default;

QSize RecordingIndicatorView::sizeHint() const
{
    return QSize(contentWidth, contentHeight);
}

void RecordingIndicatorView::retranslate()
{
    m_processingText = localized("處理中");
    for (CapsuleButton* button : {m_cancel, m_confirm, m_close, m_signIn})
        button->retranslate();
    m_microphoneLabel->retranslate();
    m_modeLabel->retranslate();
    refresh();
}

QFont RecordingIndicatorView::textFont(int pixelSize, QFont::Weight weight) const
{
    QFont result = font();
    result.setPixelSize(pixelSize);
    result.setWeight(weight);
    return result;
}

RecordingIndicatorView::Look RecordingIndicatorView::lookFor(RecordingState::Kind kind)
{
    if (kind == RecordingState::Kind::error)
        return {QColor::fromRgbF(1.0f, 59 / 255.0f, 48 / 255.0f, 0.9f), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.15f), 0.5};
    return {QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.92f), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.2f), 1.5};
}

void RecordingIndicatorView::setRevealProgress(double progress)
{
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == m_revealProgress)
        return;
    m_revealProgress = progress;
    refresh();
}

void RecordingIndicatorView::setRevealFollowsModel(bool follows)
{
    m_revealFollowsModel = follows;
    refresh();
}

void RecordingIndicatorView::setMeterOpacity(double opacity)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_meterSlot->graphicsEffect());
    if (opacity >= 1.0) {
        // Fully there: drawn directly again.
        if (effect != nullptr)
            m_meterSlot->setGraphicsEffect(nullptr);
        return;
    }
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(m_meterSlot);
        m_meterSlot->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void RecordingIndicatorView::refresh()
{
    const RecordingState state = m_viewModel != nullptr ? m_viewModel->state() : RecordingState::idle();
    if (m_revealFollowsModel)
        m_revealProgress = m_viewModel != nullptr && m_viewModel->waveRevealed() ? 1.0 : 0.0;
    const double reveal = m_revealProgress;
    m_kind = state.kind();
    const bool recording = m_kind == RecordingState::Kind::recording;
    const bool processing = m_kind == RecordingState::Kind::processing;
    const bool prompt = m_kind == RecordingState::Kind::prompt;

    // The band enters with processing, always from its start, and leaves with it.
    if (processing && m_shimmer == nullptr) {
        m_shimmer = std::make_unique<ShimmerEffect>();
        connect(m_shimmer.get(), &ShimmerEffect::changed, this, qOverload<>(&QWidget::update));
    } else if (!processing) {
        m_shimmer.reset();
    }

    m_middleText.clear();
    m_middleOpacity = 1.0;
    m_errorGlyph = QRect();
    const QFontMetrics textMetrics(textFont(textPixelSize, QFont::Medium));
    const int rowHeight = rowPaddingV + buttonSide + rowPaddingV;
    const int fixedRowWidth = 2 * rowPaddingH + 2 * buttonSide + 2 * recordingIndicatorViewRowSpacing;
    if (recording || processing) {
        // The middle unfolds from nothing to its full width.
        int middleWidth = 0;
        if (recording) {
            middleWidth = static_cast<int>(std::lround(meterWidth * reveal));
        } else if (reveal > 0.0) {
            m_middleText = m_processingText;
            m_middleOpacity = reveal;
            const int fullWidth = std::max(meterWidth, textMetrics.horizontalAdvance(m_middleText));
            middleWidth = static_cast<int>(std::lround(fullWidth * reveal));
        }
        const int capsuleWidth = fixedRowWidth + middleWidth;
        m_capsule = QRect((width() - capsuleWidth) / 2, height() - rowHeight, capsuleWidth, rowHeight);
        m_middle = QRect(m_capsule.left() + rowPaddingH + buttonSide + recordingIndicatorViewRowSpacing,
                         m_capsule.top() + rowPaddingV, middleWidth, meterHeight);
        layoutButtonRow(m_capsule, middleWidth, m_cancel, m_confirm);
        m_confirm->setInvisible(processing);
        m_meterSlot->place(m_middle);
        setMeterOpacity(reveal);
        m_meterSlot->setVisible(recording && middleWidth > 0);
    } else if (prompt) {
        const int room = std::max(0, width() - fixedRowWidth);
        m_middleText = textMetrics.elidedText(state.title(), Qt::ElideRight, room);
        const int middleWidth = std::min(room, std::max(meterWidth, textMetrics.horizontalAdvance(m_middleText)));
        const int middleHeight = std::max(meterHeight, textMetrics.height());
        const int capsuleHeight = 2 * rowPaddingV + std::max(buttonSide, middleHeight);
        const int capsuleWidth = fixedRowWidth + middleWidth;
        m_capsule = QRect((width() - capsuleWidth) / 2, height() - capsuleHeight, capsuleWidth, capsuleHeight);
        m_middle = QRect(m_capsule.left() + rowPaddingH + buttonSide + recordingIndicatorViewRowSpacing,
                         m_capsule.top() + (capsuleHeight - middleHeight) / 2, middleWidth, middleHeight);
        layoutButtonRow(m_capsule, middleWidth, m_close, m_signIn);
        m_meterSlot->hide();
    } else if (m_kind == RecordingState::Kind::error) {
        // One line; a message too long for the window ends in an ellipsis.
        const int room = std::max(0, width() - 2 * errorPaddingH - errorGlyphSide - errorSpacing);
        m_middleText = textMetrics.elidedText(state.message(), Qt::ElideRight, room);
        const int messageWidth = textMetrics.horizontalAdvance(m_middleText);
        const int lineHeight = std::max(errorGlyphSide, textMetrics.height());
        const int capsuleWidth = 2 * errorPaddingH + errorGlyphSide + errorSpacing + messageWidth;
        const int capsuleHeight = 2 * errorPaddingV + lineHeight;
        m_capsule = QRect((width() - capsuleWidth) / 2, height() - capsuleHeight, capsuleWidth, capsuleHeight);
        m_errorGlyph = QRect(m_capsule.left() + errorPaddingH, m_capsule.top() + (capsuleHeight - errorGlyphSide) / 2,
                             errorGlyphSide, errorGlyphSide);
        m_middle = QRect(m_errorGlyph.right() + 1 + errorSpacing, m_capsule.top() + errorPaddingV, messageWidth,
                         lineHeight);
        m_meterSlot->hide();
    } else {
        m_capsule = QRect();
        m_middle = QRect();
        m_meterSlot->hide();
    }
    m_cancel->setVisible(recording || processing);
    m_confirm->setVisible(recording || processing);
    m_close->setVisible(prompt);
    m_signIn->setVisible(prompt);
    layoutChips(m_capsule.top(), recording);
    update();
}

void RecordingIndicatorView::layoutButtonRow(const QRect& capsule, int middleWidth, CapsuleButton* leading,
                                             CapsuleButton* trailing)
{
    const int top = capsule.top() + (capsule.height() - buttonSide) / 2;
    const int leadingLeft = capsule.left() + rowPaddingH;
    leading->setSlotGeometry(QRect(leadingLeft, top, buttonSide, buttonSide));
    const int trailingLeft = leadingLeft + buttonSide + recordingIndicatorViewRowSpacing + middleWidth + recordingIndicatorViewRowSpacing;
    trailing->setSlotGeometry(QRect(trailingLeft, top, buttonSide, buttonSide));
}

void RecordingIndicatorView::layoutChips(int capsuleTop, bool recording)
{
    const RecordingIndicatorViewModel* model = m_viewModel;
    const std::optional<QString> modeName = recording && model != nullptr ? model->modeName() : std::nullopt;
    const std::optional<QString> microphoneName =
        recording && model != nullptr ? model->microphoneName() : std::nullopt;
    int bottom = capsuleTop - stackSpacing;

    // From the capsule upward: the mode chip, then the microphone chip.
    if (modeName.has_value()) {
        m_modeLabel->setName(*modeName);
        m_modeLabel->setIsManualOverride(model->modeIsManualOverride());
        const QSize size = m_modeLabel->sizeHint();
        m_modeLabel->setGeometry((width() - size.width()) / 2, bottom - size.height(), size.width(), size.height());
        bottom -= size.height() + stackSpacing;
        m_modeLabel->setChipVisible(model->modeLabelVisible(), !m_modeLabel->isHidden());
        m_modeLabel->show();
    } else {
        m_modeLabel->hide();
    }

    if (microphoneName.has_value()) {
        const bool bluetooth = model->isBluetoothMicrophone();
        m_microphoneLabel->setContent(*microphoneName, bluetooth ? QStringLiteral("airpods") : QStringLiteral("mic.fill"),
                                      bluetooth && !m_alwaysListening);
        const QSize size = m_microphoneLabel->sizeHint();
        m_microphoneLabel->setGeometry((width() - size.width()) / 2, bottom - size.height(), size.width(),
                                       size.height());
        m_microphoneLabel->setChipVisible(model->micLabelVisible(), !m_microphoneLabel->isHidden());
        m_microphoneLabel->show();
    } else {
        m_microphoneLabel->hide();
    }
}

const QImage& RecordingIndicatorView::shadowFor(const QSize& capsule)
{
    if (capsule == m_shadowSize && !m_shadow.isNull())
        return m_shadow;
    QImage image(capsule + QSize(2 * shadowMargin, 2 * shadowMargin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(recordingIndicatorViewCapsulePath(QRectF(QPointF(shadowMargin, shadowMargin), QSizeF(capsule))),
                         QColor::fromRgbF(0.0f, 0.0f, 0.0f, static_cast<float>(shadowOpacity)));
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurAlpha(image, true);
        boxBlurAlpha(image, false);
    }
    m_shadow = std::move(image);
    m_shadowSize = capsule;
    return m_shadow;
}

void RecordingIndicatorView::paintEvent(QPaintEvent*)
{
    if (m_capsule.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(m_capsule.topLeft() + QPoint(-shadowMargin, shadowOffsetY - shadowMargin),
                      shadowFor(m_capsule.size()));

    const QRectF capsule = m_capsule;
    const QPainterPath outline = recordingIndicatorViewCapsulePath(capsule);
    const Look look = lookFor(m_kind);
    painter.fillPath(outline, look.fill);
    if (m_shimmer != nullptr)
        m_shimmer->paint(painter, capsule, outline);
    const double inset = look.borderWidth / 2;
    painter.setPen(QPen(look.border, look.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(recordingIndicatorViewCapsulePath(capsule.adjusted(inset, inset, -inset, -inset)));

    painter.setFont(textFont(textPixelSize, QFont::Medium));
    if (m_kind == RecordingState::Kind::error) {
        SymbolProvider::paint(painter, m_errorGlyph, QStringLiteral("exclamationmark.triangle.fill"), Qt::white);
        painter.setPen(Qt::white);
        painter.drawText(m_middle, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_middleText);
    } else if (!m_middleText.isEmpty()) {
        // Part-way unfolded, the text fades in within the room it has so far.
        if (m_middleOpacity < 1.0)
            painter.setClipRect(m_middle);
        painter.setPen(QColor::fromRgbF(1.0f, 1.0f, 1.0f, static_cast<float>(0.8 * m_middleOpacity)));
        painter.drawText(m_middle, Qt::AlignCenter | Qt::TextSingleLine, m_middleText);
    }
}

void RecordingIndicatorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

} // namespace vantu
