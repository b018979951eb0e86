#include "Features/Modes/ModeCardView.h"

#include "Features/Modes/InstalledApp.h"
#include "Features/Modes/ModeCardMenuButton.h"
#include "Features/Modes/ModeDeleteAlert.h"
#include "Localization/Color.h"
#include "Localization/Localized.h"
#include "Localization/SpeechLanguage.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/URLBinding.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextBoundaryFinder>

namespace vantu {

namespace {

constexpr int maximumAppIcons = 3;
constexpr int modeCardViewSymbolSize = 14;
constexpr int countSize = 10;
constexpr int letterSize = 13;
constexpr qreal tileCornerRadius = 6;
constexpr double tileFillOpacity = 0.06;

} // namespace

ModeCardView::ModeCardView(std::shared_ptr<DictationMode> mode, Actions actions, QWidget* parent)
    : ModeGridCard(parent)
    , m_mode(std::move(mode))
    , m_actions(std::move(actions))
    , m_menuButton(new ModeCardMenuButton(this))
{
    m_menuButton->hide();
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_actions.onTap)
            m_actions.onTap();
    });
    connect(m_menuButton, &QAbstractButton::clicked, this, [this] {
        showMenu(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    });
    refresh();
}

ModeCardView::~ModeCardView()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_observers))
        disconnect(connection);
}

void ModeCardView::setMode(std::shared_ptr<DictationMode> mode)
{
    if (mode == m_mode)
        return;
    m_mode = std::move(mode);
    refresh();
}

QString ModeCardView::summaryText(const DictationMode& mode)
{
    QStringList names;
    const auto urls = mode.urlBindings();
    if (!urls.isEmpty()) {
        for (const auto& binding : urls)
            names.append(binding->pattern());
    } else {
        const auto apps = mode.appBindings();
        if (apps.isEmpty()) {
            const std::optional<QString> code = mode.languageCode();
            return code ? SpeechLanguage::find(*code).nativeName : QStringLiteral(" ");
        }
        for (const auto& binding : apps)
            names.append(binding->displayName());
    }
    return names.mid(0, 2).join(QStringLiteral(", "));
}

ModeCardView::Tile ModeCardView::tileFor(const DictationMode& mode, qreal devicePixelRatio)
{
    Tile tile;
    const auto apps = mode.appBindings();
    if (!apps.isEmpty()) {
        tile.kind = Tile::apps;
        for (qsizetype i = 0; i < std::min<qsizetype>(apps.size(), maximumAppIcons); ++i) {
            if (const std::optional<QPixmap> icon = InstalledApp::appIcon(apps.at(i)->bundleID(), devicePixelRatio))
                tile.icons.append(*icon);
        }
        tile.extraCount = std::max<qsizetype>(0, apps.size() - maximumAppIcons);
    } else if (const std::optional<QString> icon = mode.iconName()) {
        tile.kind = Tile::symbol;
        tile.symbolName = *icon;
    } else if (!mode.urlBindings().isEmpty()) {
        tile.kind = Tile::globe;
        tile.symbolName = QStringLiteral("globe");
    } else {
        tile.kind = Tile::letter;
        tile.firstCharacter = firstGrapheme(mode.name());
    }
    return tile;
}

QString ModeCardView::firstGrapheme(const QString& text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text;
}

QList<ModeCardView::MenuEntry> ModeCardView::menuEntries(const DictationMode& mode)
{
    return {
        {localized("編輯"), QStringLiteral("pencil"), false},
        mode.isEnabled() ? MenuEntry{localized("停用"), QStringLiteral("pause.circle"), false}
                         : MenuEntry{localized("啟用"), QStringLiteral("play.circle"), false},
        {mode.isDefault() ? localized("取消預設") : localized("設為預設"), QStringLiteral("checkmark.seal"), false},
        {localized("刪除"), QStringLiteral("trash"), true},
    };
}

void ModeCardView::populateMenu(QMenu& menu)
{
    const QList<MenuEntry> entries = menuEntries(*m_mode);
    const QColor iconColor = Theme::primary(menu.palette());
    const std::function<void()> runs[] = {
        [this] { edit(); },
        [this] {
            if (m_actions.onToggleEnabled)
                m_actions.onToggleEnabled();
        },
        [this] {
            if (m_actions.onSetDefault)
                m_actions.onSetDefault();
        },
        [this] { setShowDeleteAlert(true); },
    };
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const MenuEntry& entry = entries.at(i);
        if (entry.destructive)
            menu.addSeparator();
        QAction* action = menu.addAction(SymbolProvider::icon(entry.symbol, 16, iconColor), entry.text);
        connect(action, &QAction::triggered, this, runs[i]);
    }
}

void ModeCardView::showMenu(const QPoint& globalPosition)
{
    if (m_openMenu)
        m_openMenu->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    populateMenu(*menu);
    m_openMenu = menu;
    menu->popup(globalPosition);
}

void ModeCardView::edit()
{
    if (m_actions.onEdit)
        m_actions.onEdit();
    else if (m_actions.onTap)
        m_actions.onTap();
}

void ModeCardView::setShowDeleteAlert(bool show)
{
    if (show == m_showDeleteAlert)
        return;
    m_showDeleteAlert = show;
    if (!show) {
        if (m_deleteAlert && m_deleteAlert->isVisible())
            m_deleteAlert->reject();
        return;
    }
    const ModeDeleteAlert made = ModeDeleteAlert::make(m_mode->name(), this);
    QMessageBox* alert = made.box;
    QPushButton* remove = made.remove;
    connect(alert, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* button) {
        m_showDeleteAlert = false;
        if (button == remove && m_actions.onDelete)
            m_actions.onDelete();
    });
    // Closed by other means (the window manager, Escape).
    connect(alert, &QDialog::finished, this, [this] { m_showDeleteAlert = false; });
    m_deleteAlert = alert;
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

QRect ModeCardView::tileRect() const
{
    int items = 0;
    switch (m_tile.kind) {
    case Tile::apps: items = static_cast<int>(m_tile.icons.size()) + (m_tile.extraCount > 0 ? 1 : 0); break;
    default: items = 1; break;
    }
    const int width = items == 0 ? 0 : items * tileSide + (items - 1) * tileSpacing;
    return {padding, tileTop(), width, tileSide};
}

void ModeCardView::retranslate()
{
    update();
    if (m_openMenu)
        m_openMenu->close();
}

void ModeCardView::refresh()
{
    observeMode();
    nameLabel()->setFullText(m_mode->name());
    summaryLabel()->setFullText(summaryText(*m_mode));
    m_tile = tileFor(*m_mode, devicePixelRatioF());
    if (m_mode->isEnabled()) {
        setGraphicsEffect(nullptr);
    } else if (graphicsEffect() == nullptr) {
        auto* dimming = new QGraphicsOpacityEffect(this);
        dimming->setOpacity(disabledOpacity);
        setGraphicsEffect(dimming);
    }
    updateGeometry();
    update();
}

void ModeCardView::observeMode()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_observers))
        disconnect(connection);
    m_observers.clear();
    m_observers.append(connect(m_mode.get(), &PersistentModel::fieldChanged, this, &ModeCardView::refresh));
    // A binding's own fields (a pattern, a name) show in the summary and the tile too.
    m_observedBindings.clear();
    for (const auto& binding : m_mode->appBindings()) {
        m_observers.append(connect(binding.get(), &PersistentModel::fieldChanged, this, &ModeCardView::refresh));
        m_observedBindings.append(binding);
    }
    for (const auto& binding : m_mode->urlBindings()) {
        m_observers.append(connect(binding.get(), &PersistentModel::fieldChanged, this, &ModeCardView::refresh));
        m_observedBindings.append(binding);
    }
}

void ModeCardView::hoverChanged()
{
    m_menuButton->setVisible(isHovered());
}

void ModeCardView::resizeEvent(QResizeEvent* event)
{
    ModeGridCard::resizeEvent(event);
    m_menuButton->move(width() - menuButtonMargin - ModeCardMenuButton::side, menuButtonMargin);
}

void ModeCardView::contextMenuEvent(QContextMenuEvent* event)
{
    showMenu(event->globalPos());
    event->accept();
}

void ModeCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintFrame(painter, m_mode->isDefault() ? std::optional(Color::brandAccentMuted()) : std::nullopt);
    const QColor primary = Theme::primary(palette());

    const QRect tile = tileRect();
    const QColor tileFill = Theme::withOpacity(primary, tileFillOpacity);
    const QColor secondary = Theme::secondary(palette());
    const QRectF first(tile.left(), tile.top(), tileSide, tileSide);
    const QRectF symbolRect(first.center().x() - modeCardViewSymbolSize / 2.0, first.center().y() - modeCardViewSymbolSize / 2.0, modeCardViewSymbolSize,
                            modeCardViewSymbolSize);
    switch (m_tile.kind) {
    case Tile::apps: {
        QRectF slot = first;
        for (const QPixmap& icon : std::as_const(m_tile.icons)) {
            painter.drawPixmap(slot, icon, QRectF(icon.rect()));
            slot.translate(tileSide + tileSpacing, 0);
        }
        if (m_tile.extraCount > 0) {
            QPainterPath circle;
            circle.addEllipse(slot);
            painter.fillPath(circle, tileFill);
            painter.setPen(Theme::tertiary(palette()));
            painter.setFont(Theme::font(font(), countSize, QFont::Medium));
            painter.drawText(slot, Qt::AlignCenter, localized("+%1").arg(m_tile.extraCount));
        }
        break;
    }
    case Tile::symbol: {
        QPainterPath square;
        square.addRoundedRect(first, tileCornerRadius, tileCornerRadius);
        painter.fillPath(square, tileFill);
        SymbolProvider::paint(painter, symbolRect, m_tile.symbolName, secondary);
        break;
    }
    case Tile::globe: {
        QPainterPath circle;
        circle.addEllipse(first);
        painter.fillPath(circle, tileFill);
        SymbolProvider::paint(painter, symbolRect, m_tile.symbolName, secondary);
        break;
    }
    case Tile::letter: {
        QPainterPath circle;
        circle.addEllipse(first);
        painter.fillPath(circle, tileFill);
        painter.setPen(secondary);
        painter.setFont(Theme::font(font(), letterSize, QFont::Medium));
        painter.drawText(first, Qt::AlignCenter | Qt::TextSingleLine, m_tile.firstCharacter);
        break;
    }
    }
}

} // namespace vantu
