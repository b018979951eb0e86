#include "Features/Modes/AppPickerPopover.h"

#include "Features/Modes/AppPickerRow.h"
#include "Features/Modes/ModesViewModel.h"
#include "Localization/Localized.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QHoverEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace vantu {

namespace {

constexpr int searchHorizontalPadding = 14;
constexpr int searchVerticalPadding = 10;
constexpr int searchSpacing = 8;
constexpr int searchIconSize = 13;
constexpr int searchFontSize = 14;
constexpr int listPadding = 4;
constexpr double dividerOpacity = 0.15 * 0.5;
constexpr int anchorGap = 4;

} // namespace

AppPickerPopover::AppPickerPopover(std::shared_ptr<DictationMode> mode, ModesViewModel& viewModel, ModelContext& context,
                                   QWidget* anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint)
    , m_mode(std::move(mode))
    , m_viewModel(&viewModel)
    , m_context(context)
    , m_anchor(anchor)
    , m_searchIcon(new QLabel(this))
    , m_searchField(new QLineEdit(this))
    , m_divider(new QWidget(this))
    , m_listView(new QListView(this))
    , m_rows(new QStandardItemModel(this))
    , m_rowPainter(new AppPickerRow(this))
{
    // A window does not take its parent's palette by itself; the popup should look like its anchor.
    setAttribute(Qt::WA_WindowPropagation);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The popup takes the height of its rows, up to the list's limit, and follows the search.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* search = new QHBoxLayout;
    search->setContentsMargins(searchHorizontalPadding, searchVerticalPadding, searchHorizontalPadding,
                               searchVerticalPadding);
    search->setSpacing(searchSpacing);
    m_searchIcon->setFixedSize(searchIconSize, searchIconSize);
    search->addWidget(m_searchIcon, 0, Qt::AlignVCenter);
    QFont fieldFont = m_searchField->font();
    fieldFont.setPixelSize(searchFontSize);
    m_searchField->setFont(fieldFont);
    m_searchField->setFrame(false);
    m_searchField->setPlaceholderText(localized("搜尋 App…"));
    search->addWidget(m_searchField, 1);
    column->addLayout(search);
    connect(m_searchField, &QLineEdit::textChanged, this, &AppPickerPopover::rebuildRows);

    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);
    column->addWidget(m_divider);

    m_listView->setFixedWidth(popoverWidth);
    m_listView->setModel(m_rows);
    m_listView->setItemDelegate(m_rowPainter);
    m_listView->setFrameShape(QFrame::NoFrame);
    m_listView->setSelectionMode(QAbstractItemView::NoSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setFocusPolicy(Qt::NoFocus);
    m_listView->setUniformItemSizes(true);
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listView->setContentsMargins(0, listPadding, 0, listPadding);
    m_listView->viewport()->setAttribute(Qt::WA_Hover);
    m_listView->viewport()->setAutoFillBackground(false);
    m_listView->viewport()->installEventFilter(this);
    column->addWidget(m_listView);
    connect(m_listView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() >= 0 && index.row() < m_shownApps.size())
            pick(m_shownApps.at(index.row()));
    });

    // Clearing the flag elsewhere closes the popup.
    connect(&viewModel, &ModesViewModel::showAppPickerChanged, this, [this] {
        if (m_viewModel && !m_viewModel->showAppPicker())
            close();
    });

    applyLook();
    rebuildRows();
    m_searchField->setFocus();
}

AppPickerPopover::~AppPickerPopover() = default;

void AppPickerPopover::popup()
{
    ensurePolished();
    layout()->activate();
    if (m_anchor == nullptr) {
        show();
        return;
    }
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    QPoint origin(anchor.left(), anchor.bottom() + 1 + anchorGap);
    if (const QScreen* screen = m_anchor->screen()) {
        const QRect available = screen->availableGeometry();
        origin.setX(std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() - width() + 1)));
        origin.setY(std::clamp(origin.y(), available.top(), std::max(available.top(), available.bottom() - height() + 1)));
    }
    move(origin);
    show();
}

QSet<QString> AppPickerPopover::boundBundleIDs() const
{
    QSet<QString> ids;
    if (m_mode) {
        for (const auto& binding : m_mode->appBindings())
            ids.insert(binding->bundleID());
    }
    return ids;
}

QList<InstalledApp> AppPickerPopover::filteredApps() const
{
    const QSet<QString> bound = boundBundleIDs();
    const QString text = searchText();
    QList<InstalledApp> result;
    for (const InstalledApp& app : InstalledApp::cachedApps()) {
        if (bound.contains(app.bundleID))
            continue;
        if (text.isEmpty() || app.name.contains(text, Qt::CaseInsensitive)
            || app.bundleID.contains(text, Qt::CaseInsensitive))
            result.append(app);
    }
    return result;
}

void AppPickerPopover::pick(const InstalledApp& app)
{
    if (m_viewModel) {
        m_viewModel->addAppBinding(app.bundleID, app.name, m_mode, m_context);
        m_viewModel->setShowAppPicker(false);
    }
    close();
}

QString AppPickerPopover::searchText() const
{
    return m_searchField->text();
}

void AppPickerPopover::setSearchText(const QString& text)
{
    m_searchField->setText(text);
}

void AppPickerPopover::rebuildRows()
{
    m_shownApps = filteredApps();
    m_rows->clear();
    for (const InstalledApp& app : std::as_const(m_shownApps)) {
        auto* item = new QStandardItem(app.name);
        item->setData(app.bundleID, AppPickerRow::bundleIDRole);
        item->setData(app.icon, Qt::DecorationRole);
        item->setEditable(false);
        m_rows->appendRow(item);
    }
    const int content = 2 * listPadding + int(m_shownApps.size()) * AppPickerRow::rowHeight;
    m_listView->setFixedHeight(std::min(content, maximumListHeight));
    layout()->activate();
}

bool AppPickerPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listView->viewport()) {
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove: {
            // The pointing hand over rows only, not over the padding around them.
            const QPoint position = static_cast<QHoverEvent*>(event)->position().toPoint();
            if (m_listView->indexAt(position).isValid())
                HoverCursor::pointingHandCursor(m_listView->viewport());
            else
                HoverCursor::clear(m_listView->viewport());
            break;
        }
        case QEvent::HoverLeave:
            HoverCursor::clear(m_listView->viewport());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppPickerPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // However it closed (a pick, a click outside, Escape), the editor's flag follows.
    if (m_viewModel)
        m_viewModel->setShowAppPicker(false);
}

void AppPickerPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(Theme::tertiary(palette()), 1));
    painter.setBrush(Qt::NoBrush);
    // Square corners: without a compositing manager a popup cannot be transparent outside a curve.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void AppPickerPopover::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

void AppPickerPopover::applyLook()
{
    const QPalette& colors = palette();
    m_searchIcon->setPixmap(SymbolProvider::pixmap(QStringLiteral("magnifyingglass"), searchIconSize,
                                                   Theme::tertiary(colors), devicePixelRatioF()));
    QPalette fieldColors = m_searchField->palette();
    fieldColors.setColor(QPalette::Base, Qt::transparent);
    m_searchField->setPalette(fieldColors);
    QPalette dividerColors = m_divider->palette();
    dividerColors.setColor(QPalette::Window, Theme::withOpacity(Theme::primary(colors), dividerOpacity));
    m_divider->setPalette(dividerColors);
    // The rows lie on the popup's own background.
    QPalette listColors = m_listView->palette();
    listColors.setColor(QPalette::Base, colors.color(QPalette::Window));
    m_listView->setPalette(listColors);
    update();
}

} // namespace vantu
