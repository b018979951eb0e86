#include "Features/Modes/ModeSheetOverlay.h"

#include "Features/Modes/ModeDetailView.h"
#include "Features/Modes/ModeSheetState.h"
#include "Features/Modes/ModesViewModel.h"
#include "Features/Modes/PresetPreviewView.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/ModelContext.h"
#include "Models/URLBinding.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace vantu {

namespace {

constexpr double shadowOpacity = 0.15;
constexpr qreal shadowBlur = 20;
constexpr QPointF shadowOffset(-4, 0);

// A record the sheet still holds after its row was deleted (or one that never had a row).
bool isGone(const std::shared_ptr<DictationMode>& mode)
{
    return !mode || mode->isRemoved() || mode->modelContext() == nullptr;
}

} // namespace

ModeSheetOverlay::ModeSheetOverlay(ModelContext& context, ModeSheetState& state, QWidget* parent)
    : ModeSheetOverlay(context, state, nullptr, parent)
{
}

ModeSheetOverlay::ModeSheetOverlay(ModelContext& context, ModeSheetState& state, SyncManager& sync, QWidget* parent)
    : ModeSheetOverlay(context, state, &sync, parent)
{
}

ModeSheetOverlay::ModeSheetOverlay(ModelContext& context, ModeSheetState& state, SyncManager* sync, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_state(state)
    , m_viewModel(sync != nullptr ? new ModesViewModel(*sync, this) : new ModesViewModel(this))
    , m_backdropAnimation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_backdropAnimation->setDuration(animationMilliseconds);
    m_backdropAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_backdropAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_backdrop = value.toDouble();
        update();
    });
    connect(&m_state, &ModeSheetState::editingModeChanged, this, &ModeSheetOverlay::stateChanged);
    connect(&m_state, &ModeSheetState::previewingPresetChanged, this, &ModeSheetOverlay::stateChanged);
    connect(&m_context, &ModelContext::changed, this, [this](const ModelChanges& changes) {
        if (changes.contains<DictationMode>())
            modelChanged();
    });
    installEscMonitor();
    stateChanged();
}

ModeSheetOverlay::~ModeSheetOverlay()
{
    removeEscMonitor();
    // The panels work with the view model, an older child: they go first.
    for (const auto& slide : std::as_const(m_slides))
        delete slide->panel.data();
}

QString ModeSheetOverlay::overlayID(const ModeSheetState& state)
{
    if (const auto& mode = state.editingMode())
        return QStringLiteral("mode-") + mode->id().toString(QUuid::WithoutBraces).toUpper();
    if (const std::optional<ModePreset> preset = state.previewingPreset())
        return QStringLiteral("preset-") + preset->rawValue();
    return {};
}

QString ModeSheetOverlay::overlayID() const
{
    return overlayID(m_state);
}

void ModeSheetOverlay::closeSheet()
{
    const std::shared_ptr<DictationMode> mode = m_state.editingMode();
    // The test is made now, so a mode emptied by hand goes as well as one never filled in. A mode
    // whose row is gone is neither tested nor deleted again.
    const bool deleteMode = !isGone(mode) && mode->isEmpty();
    m_state.setEditingMode(nullptr);
    if (m_state.previewingPreset())
        m_state.setPreviewingPreset(std::nullopt);
    if (deleteMode)
        m_viewModel->deleteMode(mode, m_context);
}

void ModeSheetOverlay::deleteEditingMode(const std::shared_ptr<DictationMode>& mode)
{
    m_state.setEditingMode(nullptr);
    if (m_state.previewingPreset())
        m_state.setPreviewingPreset(std::nullopt);
    if (!isGone(mode))
        m_viewModel->deleteMode(mode, m_context);
}

void ModeSheetOverlay::applyPreset(ModePreset preset)
{
    m_viewModel->createMode(preset, m_context);
    m_state.setEditingMode(nullptr);
    if (m_state.previewingPreset())
        m_state.setPreviewingPreset(std::nullopt);
}

void ModeSheetOverlay::closePreview()
{
    m_state.setEditingMode(nullptr);
    if (m_state.previewingPreset())
        m_state.setPreviewingPreset(std::nullopt);
}

void ModeSheetOverlay::installEscMonitor()
{
    if (m_escMonitorInstalled || qApp == nullptr)
        return;
    qApp->installEventFilter(this);
    m_escMonitorInstalled = true;
}

void ModeSheetOverlay::removeEscMonitor()
{
    if (!m_escMonitorInstalled)
        return;
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
    m_escMonitorInstalled = false;
}

bool ModeSheetOverlay::handleKeyDown(QObject* receiver, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || !m_state.isOpen())
        return false;
    // A popup (a picker's list, the application picker) and a message box close first.
    if (QApplication::activePopupWidget() != nullptr)
        return false;
    auto* target = qobject_cast<QWidget*>(receiver);
    if (target == nullptr || target->window() != window())
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claims the key, so that no shortcut takes it; the key press that follows closes.
        event->accept();
        return true;
    }
    closeSheet();
    return true;
}

bool ModeSheetOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        return handleKeyDown(watched, static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

QWidget* ModeSheetOverlay::panel() const
{
    return m_current ? m_current->panel.data() : nullptr;
}

ModeDetailView* ModeSheetOverlay::editor() const
{
    return qobject_cast<ModeDetailView*>(panel());
}

PresetPreviewView* ModeSheetOverlay::preview() const
{
    return qobject_cast<PresetPreviewView*>(panel());
}

bool ModeSheetOverlay::isAnimating() const
{
    if (m_backdropAnimation->state() == QAbstractAnimation::Running)
        return true;
    for (const auto& slide : m_slides) {
        if (slide->animation->state() == QAbstractAnimation::Running)
            return true;
    }
    return false;
}

void ModeSheetOverlay::stateChanged()
{
    const bool open = m_state.isOpen();
    setAttribute(Qt::WA_TransparentForMouseEvents, !open);
    const QString id = overlayID();
    if (id != m_shownID) {
        m_shownID = id;
        if (m_current) {
            m_current->leaving = true;
            startSlide(m_current, 0);
            m_current.reset();
        }
        if (!id.isEmpty()) {
            auto entering = std::make_shared<Slide>();
            entering->panel = buildPanel();
            m_slides.append(entering);
            m_current = entering;
            layoutPanels();
            entering->panel->show();
            startSlide(entering, 1);
        }
    }
    animateBackdrop(open ? 1 : 0);
}

void ModeSheetOverlay::modelChanged()
{
    // The edited mode was deleted elsewhere (a pull, a sign-out): nothing left to edit.
    const std::shared_ptr<DictationMode> mode = m_state.editingMode();
    if (mode && isGone(mode)) {
        m_state.setEditingMode(nullptr);
        if (m_state.previewingPreset())
            m_state.setPreviewingPreset(std::nullopt);
    }
}

QWidget* ModeSheetOverlay::buildPanel()
{
    QWidget* panel = nullptr;
    if (const std::shared_ptr<DictationMode> mode = m_state.editingMode()) {
        std::weak_ptr<DictationMode> weak = mode;
        panel = new ModeDetailView(
            mode, *m_viewModel, m_context,
            [this, weak] {
                if (const auto edited = weak.lock())
                    deleteEditingMode(edited);
            },
            [this] { closeSheet(); }, this);
    } else {
        const ModePreset preset = *m_state.previewingPreset();
        panel = new PresetPreviewView(
            preset, [this, preset] { applyPreset(preset); }, [this] { closePreview(); }, this);
    }
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Window);
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, static_cast<float>(shadowOpacity)));
    shadow->setBlurRadius(shadowBlur);
    shadow->setOffset(shadowOffset);
    panel->setGraphicsEffect(shadow);
    return panel;
}

void ModeSheetOverlay::startSlide(const std::shared_ptr<Slide>& moving, double target)
{
    if (moving->animation == nullptr) {
        moving->animation = new QVariantAnimation(this);
        moving->animation->setDuration(animationMilliseconds);
        moving->animation->setEasingCurve(QEasingCurve::OutCubic);
        std::weak_ptr<Slide> weak = moving;
        connect(moving->animation, &QVariantAnimation::valueChanged, this, [this, weak](const QVariant& value) {
            if (const auto shown = weak.lock()) {
                shown->progress = value.toDouble();
                layoutPanels();
            }
        });
        connect(moving->animation, &QVariantAnimation::finished, this, [this, weak] {
            const auto done = weak.lock();
            if (!done || !done->leaving)
                return;
            if (done->panel)
                done->panel->deleteLater();
            done->animation->deleteLater();
            m_slides.removeOne(done);
        });
    }
    moving->animation->stop();
    moving->animation->setStartValue(moving->progress);
    moving->animation->setEndValue(target);
    moving->animation->start();
}

void ModeSheetOverlay::animateBackdrop(double target)
{
    if (qFuzzyCompare(m_backdrop + 1, target + 1) && m_backdropAnimation->state() != QAbstractAnimation::Running)
        return;
    m_backdropAnimation->stop();
    m_backdropAnimation->setStartValue(m_backdrop);
    m_backdropAnimation->setEndValue(target);
    m_backdropAnimation->start();
}

void ModeSheetOverlay::layoutPanels()
{
    for (const auto& slide : std::as_const(m_slides)) {
        if (!slide->panel)
            continue;
        const int x = width() - qRound(panelWidth * slide->progress);
        slide->panel->setGeometry(x, 0, panelWidth, height());
    }
}

bool ModeSheetOverlay::isOverPanel(const QPoint& position) const
{
    for (const auto& slide : m_slides) {
        if (slide->panel && slide->panel->geometry().contains(position))
            return true;
    }
    return false;
}

void ModeSheetOverlay::paintEvent(QPaintEvent*)
{
    if (m_backdrop <= 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, static_cast<float>(backdropOpacity * m_backdrop)));
}

void ModeSheetOverlay::mousePressEvent(QMouseEvent* event)
{
    // Presses inside a panel that no control took end here too: they must not close it.
    m_backdropPressed = event->button() == Qt::LeftButton && m_state.isOpen() && !isOverPanel(event->position().toPoint());
    event->accept();
}

void ModeSheetOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_backdropPressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint()) && !isOverPanel(event->position().toPoint());
    m_backdropPressed = false;
    event->accept();
    if (click && m_state.isOpen())
        closeSheet();
}

void ModeSheetOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanels();
}

} // namespace vantu
