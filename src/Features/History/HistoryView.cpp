#include "Features/History/HistoryView.h"

#include "Features/History/HistoryCardView.h"
#include "Features/History/HistoryFooterBar.h"
#include "Foundation/Clock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Models/DictationRecord.h"
#include "Widgets/ActivitySpinner.h"
#include "Widgets/ContentUnavailableView.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vantu {

HistoryView::HistoryView(ModelContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_viewModel(new HistoryViewModel(this))
{
    build();
}

HistoryView::HistoryView(ModelContext& context, VantuAPIClient& client, QWidget* parent)
    : QWidget(parent), m_context(context), m_viewModel(new HistoryViewModel(client, this))
{
    build();
}

void HistoryView::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget(m_scroll);
    m_content->setAutoFillBackground(false);
    m_list = new QVBoxLayout(m_content);
    m_list->setContentsMargins(margin, margin, margin, bottomMargin);
    m_list->setSpacing(itemSpacing);
    m_list->addWidget(buildHeader());
    m_emptyState = new ContentUnavailableView(m_content);
    m_emptyState->hide();
    m_scroll->setWidget(m_content);
    column->addWidget(m_scroll);

    m_footer = new HistoryFooterBar(this);
    m_footer->raise();

    m_scroll->viewport()->installEventFilter(this);
    m_content->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &HistoryView::checkLastCard);

    connect(m_viewModel, &HistoryViewModel::recordsChanged, this, &HistoryView::rebuildList);
    connect(m_viewModel, &HistoryViewModel::isDeletingAllChanged, this, &HistoryView::updateHeader);
    connect(m_viewModel, &HistoryViewModel::searchTextEdited, this, [this] {
        if (m_searchField->text() != m_viewModel->searchText())
            m_searchField->setText(m_viewModel->searchText());
        updateHeader();
        updateEmptyState();
        m_viewModel->searchTextChanged(m_context);
    });

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(NotificationNames::dictationRecordSaved, this,
                       [this](const Notification&) { m_viewModel->loadFirstPage(m_context); });
    center.addObserver(NotificationNames::authStateDidChange, this,
                       [this](const Notification&) { m_viewModel->loadFirstPage(m_context); });
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            retranslate();
    });

    updateLook();
    retranslate();
}

HistoryView::~HistoryView()
{
    // The cards watch the view model: they go first, then the model (its playback with it), while
    // this view is still whole and no longer listens to it.
    disconnect(m_viewModel, nullptr, this, nullptr);
    disconnect(m_scroll->verticalScrollBar(), nullptr, this, nullptr);
    m_scroll->viewport()->removeEventFilter(this);
    m_content->removeEventFilter(this);
    delete m_scroll;
    delete m_viewModel;
}

QWidget* HistoryView::buildHeader()
{
    auto* header = new QWidget(m_content);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    m_searchBox = new QFrame(header);
    m_searchBox->setObjectName(QStringLiteral("historySearchBox"));
    m_searchBox->setMaximumWidth(searchMaxWidth);
    m_searchBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* box = new QHBoxLayout(m_searchBox);
    box->setContentsMargins(10, 6, 10, 6);
    box->setSpacing(6);
    m_searchSymbol = new QLabel(m_searchBox);
    box->addWidget(m_searchSymbol);
    m_searchField = new QLineEdit(m_searchBox);
    m_searchField->setFrame(false);
    m_searchField->setFont(Theme::font(font(), 13));
    m_searchField->setAttribute(Qt::WA_MacShowFocusRect, false);
    box->addWidget(m_searchField, 1);
    auto* clear = new QToolButton(m_searchBox);
    clear->setAutoRaise(true);
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setIconSize(QSize(12, 12));
    HoverCursor::pointingHandCursor(clear);
    m_clearSearchButton = clear;
    box->addWidget(m_clearSearchButton);
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString& text) { m_viewModel->setSearchText(text); });
    connect(m_clearSearchButton, &QAbstractButton::clicked, this, &HistoryView::clearSearch);
    row->addWidget(m_searchBox, 1);
    row->addStretch(1);

    m_clearAllButton = new QPushButton(header);
    m_clearAllButton->setFlat(true);
    m_clearAllButton->setFont(Theme::font(font(), 13, QFont::Medium));
    m_clearAllButton->setIconSize(QSize(11, 11));
    HoverCursor::pointingHandCursor(m_clearAllButton);
    connect(m_clearAllButton, &QAbstractButton::clicked, this, &HistoryView::requestDeleteAll);
    row->addWidget(m_clearAllButton);
    m_deletingSpinner = new ActivitySpinner(ActivitySpinner::smallSize, header);
    row->addWidget(m_deletingSpinner);
    return header;
}

QString HistoryView::dayLabel(const DictationRecord& record)
{
    const QDate today = Clock::shared().now().toLocalTime().date();
    const QDate day = record.timestamp().toLocalTime().date();
    if (day == today)
        return localized("今天");
    if (day == today.addDays(-1))
        return localized("昨天");
    return QLocale().toString(day, QStringLiteral("M月d日"));
}

QList<HistoryView::DayGroup> HistoryView::groupedRecords() const
{
    QList<DayGroup> groups;
    QHash<QString, qsizetype> indexOf;
    for (const auto& record : m_viewModel->records()) {
        const QString label = dayLabel(*record);
        const auto found = indexOf.constFind(label);
        if (found == indexOf.constEnd()) {
            indexOf.insert(label, groups.size());
            groups.append({label, {record}});
        } else {
            groups[*found].second.append(record);
        }
    }
    const QStringList fixedOrder{localized("今天"), localized("昨天")};
    std::stable_sort(groups.begin(), groups.end(), [&fixedOrder](const DayGroup& a, const DayGroup& b) {
        const qsizetype ia = fixedOrder.indexOf(a.first);
        const qsizetype ib = fixedOrder.indexOf(b.first);
        if (ia >= 0 && ib >= 0)
            return ia < ib;
        if (ia >= 0 || ib >= 0)
            return ia >= 0;
        // A group without records counts as the most distant past.
        const QDateTime ta = a.second.isEmpty() ? QDateTime() : a.second.first()->timestamp();
        const QDateTime tb = b.second.isEmpty() ? QDateTime() : b.second.first()->timestamp();
        if (!ta.isValid() || !tb.isValid())
            return ta.isValid() && !tb.isValid();
        return ta > tb;
    });
    return groups;
}

void HistoryView::loadMoreIfNeeded(const std::shared_ptr<DictationRecord>& record)
{
    const DictationRecordList& records = m_viewModel->records();
    if (record && !records.isEmpty() && records.last()->persistentModelID() == record->persistentModelID())
        m_viewModel->loadMore(m_context);
}

void HistoryView::clearSearch()
{
    m_viewModel->setSearchText(QString());
}

void HistoryView::requestDeleteAll()
{
    if (m_confirmation)
        return;
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(localized("清除全部"));
    box->setText(localized("確定要清除所有歷史紀錄？"));
    QPushButton* confirm = box->addButton(localized("清除全部"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(localized("取消"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QPalette destructive = confirm->palette();
    destructive.setColor(QPalette::ButtonText, QColor(255, 59, 48));
    confirm->setPalette(destructive);
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton* button) {
        if (button == confirm)
            confirmDeleteAll();
    });
    m_confirmation = box;
    box->open();
}

bool HistoryView::showsDeleteAllConfirm() const
{
    return m_confirmation && m_confirmation->isVisible();
}

void HistoryView::confirmDeleteAll()
{
    m_viewModel->deleteAll(m_context);
}

void HistoryView::setExpandedRecordID(const PersistentIdentifier& id)
{
    if (id == m_expandedRecordID)
        return;
    m_expandedRecordID = id;
    for (HistoryCardView* card : std::as_const(m_cardOrder))
        card->expansionChanged();
    Q_EMIT expandedRecordIDChanged();
}

QList<HistoryCardView*> HistoryView::cards() const
{
    return m_cardOrder;
}

QStringList HistoryView::dayHeaders() const
{
    QStringList headers;
    for (QLabel* label : m_dayHeaders)
        headers << label->text();
    return headers;
}

void HistoryView::rebuildList()
{
    // Everything below the header row leaves the layout; cards of records still listed come back.
    while (m_list->count() > 1) {
        QLayoutItem* item = m_list->takeAt(1);
        delete item;
    }
    qDeleteAll(m_dayHeaders);
    m_dayHeaders.clear();

    const DictationRecordList& records = m_viewModel->records();
    QHash<PersistentIdentifier, HistoryCardView*> kept;
    QList<HistoryCardView*> order;
    if (records.isEmpty()) {
        m_list->addWidget(m_emptyState);
        m_emptyState->show();
    } else {
        m_emptyState->hide();
        const HistoryCardView::Expansion expansion{[this] { return m_expandedRecordID; },
                                                   [this](const PersistentIdentifier& id) { setExpandedRecordID(id); }};
        QFont headerFont = Theme::font(font(), 13, QFont::Medium);
        for (const DayGroup& group : groupedRecords()) {
            auto* header = new QLabel(group.first, m_content);
            header->setTextFormat(Qt::PlainText);
            header->setFont(headerFont);
            QPalette colours = header->palette();
            colours.setColor(QPalette::WindowText, Theme::secondary(palette()));
            header->setPalette(colours);
            m_dayHeaders.append(header);
            m_list->addWidget(header);
            for (const auto& record : group.second) {
                const PersistentIdentifier id = record->persistentModelID();
                HistoryCardView* card = m_cards.take(id);
                if (!card) {
                    std::weak_ptr<DictationRecord> weak = record;
                    card = new HistoryCardView(record, expansion, *m_viewModel, m_context, [this, weak] {
                        if (const auto target = weak.lock())
                            m_viewModel->remove(target, m_context);
                    }, m_content);
                    connect(card, &HistoryCardView::layoutChanged, this, [this] { m_content->updateGeometry(); });
                }
                kept.insert(id, card);
                order.append(card);
                m_list->addWidget(card);
                card->show();
            }
        }
    }
    m_list->addStretch(1);
    // A card may be the sender of what removed it (its delete button): it goes on a later turn.
    for (HistoryCardView* gone : std::as_const(m_cards)) {
        gone->hide();
        gone->deleteLater();
    }
    m_cards = std::move(kept);
    m_cardOrder = std::move(order);
    updateHeader();
    updateEmptyState();
    scheduleLastCardCheck();
}

void HistoryView::scheduleLastCardCheck()
{
    // Geometry is current only once the layouts have run: on a later turn of the event loop.
    if (m_checkPending)
        return;
    m_checkPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkPending = false;
            checkLastCard();
        },
        Qt::QueuedConnection);
}

void HistoryView::updateHeader()
{
    const bool deleting = m_viewModel->isDeletingAll();
    m_deletingSpinner->setVisible(deleting);
    m_clearAllButton->setVisible(!deleting && !m_viewModel->records().isEmpty());
    m_clearSearchButton->setVisible(!m_viewModel->searchText().isEmpty());
}

void HistoryView::updateEmptyState()
{
    const QString search = m_viewModel->searchText();
    if (search.isEmpty()) {
        m_emptyState->setSymbol(QStringLiteral("clock"));
        m_emptyState->setTitle(localized("尚無紀錄"));
        m_emptyState->setDescription(localized("口述紀錄會顯示在這裡"));
    } else {
        m_emptyState->setSymbol(QStringLiteral("magnifyingglass"));
        m_emptyState->setTitle(localized("找不到「%1」").arg(search));
        m_emptyState->setDescription(localized("嘗試其他關鍵字"));
    }
    m_emptyState->setFixedHeight(int(m_scroll->viewport()->height() * emptyStateHeightFraction));
}

void HistoryView::checkLastCard()
{
    const DictationRecordList& records = m_viewModel->records();
    if (records.isEmpty()) {
        m_lastCheckedID = {};
        m_lastWasVisible = false;
        return;
    }
    const std::shared_ptr<DictationRecord>& last = records.last();
    const PersistentIdentifier id = last->persistentModelID();
    HistoryCardView* card = m_cards.value(id);
    bool visible = false;
    if (card && card->isVisible() && isVisible()) {
        const QRect inViewport(card->mapTo(m_scroll->viewport(), QPoint(0, 0)), card->size());
        visible = inViewport.intersects(m_scroll->viewport()->rect());
    }
    const bool entered = visible && (!m_lastWasVisible || id != m_lastCheckedID);
    m_lastCheckedID = id;
    m_lastWasVisible = visible;
    if (entered)
        loadMoreIfNeeded(last);
}

void HistoryView::placeFooter()
{
    const int height = m_footer->sizeHint().height();
    m_footer->setGeometry(0, this->height() - height, width(), height);
    m_footer->raise();
}

void HistoryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeFooter();
    m_viewModel->loadFirstPage(m_context);
    scheduleLastCardCheck();
}

void HistoryView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFooter();
}

bool HistoryView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_scroll->viewport())
            updateEmptyState();
        if (watched == m_scroll->viewport() || watched == m_content)
            scheduleLastCardCheck();
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateLook();
}

void HistoryView::retranslate()
{
    m_searchField->setPlaceholderText(localized("搜尋紀錄…"));
    m_clearAllButton->setText(localized("清除全部"));
    updateEmptyState();
    for (HistoryCardView* card : std::as_const(m_cardOrder))
        card->retranslate();
    rebuildList();
}

void HistoryView::updateLook()
{
    const QPalette colours = palette();
    m_searchSymbol->setPixmap(
        SymbolProvider::pixmap(QStringLiteral("magnifyingglass"), 12, Theme::secondary(colours), devicePixelRatioF()));
    m_clearSearchButton->setIcon(SymbolProvider::icon(QStringLiteral("xmark.circle.fill"), 12, Theme::secondary(colours)));
    m_searchBox->setStyleSheet(QStringLiteral("QFrame#historySearchBox { background: %1; border-radius: 7px; }"
                                              " QLineEdit { background: transparent; border: none; }"
                                              " QToolButton { border: none; background: transparent; }")
                                   .arg(Theme::styleSheetColor(Theme::withOpacity(Theme::primary(colours), 0.06))));
    m_clearAllButton->setIcon(SymbolProvider::icon(QStringLiteral("trash"), 11, Theme::primary(colours)));
    m_clearAllButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: none; border-radius: 7px; padding: 6px 12px; }")
            .arg(Theme::styleSheetColor(Theme::withOpacity(Theme::primary(colours), 0.08))));
    for (QLabel* header : std::as_const(m_dayHeaders)) {
        QPalette headerColours = header->palette();
        headerColours.setColor(QPalette::WindowText, Theme::secondary(colours));
        header->setPalette(headerColours);
    }
}

} // namespace vantu
