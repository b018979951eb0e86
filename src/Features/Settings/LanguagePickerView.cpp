#include "Features/Settings/LanguagePickerView.h"

#include "Features/Settings/LanguageRow.h"
#include "Features/Settings/SettingsStyle.h"
#include "Features/Settings/SymbolButton.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/LocaleNames.h"
#include "Localization/Localized.h"
#include "Sync/SyncManager.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr int defaultPadding = 16;
constexpr int searchIconSize = 13;
constexpr int clearButtonSize = 14;

} // namespace

LanguagePickerView::LanguagePickerView(QWidget* parent)
    : LanguagePickerView(SyncManager::shared(), UserDefaults::standard(), parent)
{
}

LanguagePickerView::LanguagePickerView(SyncManager& sync, UserDefaults& defaults, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_sync(sync)
    , m_defaults(defaults)
    , m_titleLabel(new QLabel(this))
    , m_searchBox(new QWidget(this))
    , m_searchIcon(new QLabel(m_searchBox))
    , m_searchField(new QLineEdit(m_searchBox))
    , m_clearButton(new SymbolButton({.symbol = QStringLiteral("xmark.circle.fill"),
                                      .symbolSize = clearButtonSize,
                                      .side = clearButtonSize,
                                      .symbolColor = [](const QPalette& p) { return Theme::secondary(p); },
                                      .circleColor = {}},
                                     m_searchBox))
    , m_divider(new QWidget(this))
    , m_scrollArea(new QScrollArea(this))
{
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the title, with the default padding all round.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(SettingsStyle::sizedFont(font(), 13, QFont::DemiBold));
    m_titleLabel->setText(localized("辨識語言"));
    header->addWidget(m_titleLabel);
    header->addStretch(1);
    column->addLayout(header);

    // The search field on its rounded fill, then the default horizontal padding and 8 below.
    auto* search = new QHBoxLayout(m_searchBox);
    search->setContentsMargins(8, 8, 8, 8);
    search->setSpacing(8);
    m_searchIcon->setFixedSize(searchIconSize, searchIconSize);
    search->addWidget(m_searchIcon, 0, Qt::AlignVCenter);
    m_searchField->setFrame(false);
    m_searchField->setPlaceholderText(localized("搜尋語言…"));
    search->addWidget(m_searchField, 1);
    search->addWidget(m_clearButton, 0, Qt::AlignVCenter);
    m_clearButton->hide();
    connect(m_clearButton, &QAbstractButton::clicked, this, [this] { m_searchField->clear(); });
    connect(m_searchField, &QLineEdit::textChanged, this, &LanguagePickerView::applyFilter);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(defaultPadding, 0, defaultPadding, 8);
    searchRow->addWidget(m_searchBox);
    column->addLayout(searchRow);

    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);
    column->addWidget(m_divider);

    // The rows, built once in table order; the filter only hides and shows them.
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    const QString selected = selectedCode();
    for (const SpeechLanguage& language : SpeechLanguage::all()) {
        const QString systemName = LocaleNames::displayName(language.localeCode).value_or(language.nativeName);
        m_systemNames.insert(language.localeCode, systemName);
        const QString code = language.localeCode;
        auto* row = new LanguageRow(language, systemName, language.localeCode == selected, [this, code] { choose(code); },
                                    list);
        rows->addWidget(row);
        m_rows.append(row);
    }
    rows->addStretch(1);
    m_scrollArea->setWidget(list);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(m_scrollArea, 1);

    applyLook();
    m_searchField->setFocus();
}

LanguagePickerView::~LanguagePickerView() = default;

QString LanguagePickerView::selectedCode() const
{
    return SettingsKeys::speechLanguage.value(m_defaults);
}

QString LanguagePickerView::searchText() const
{
    return m_searchField->text();
}

void LanguagePickerView::setSearchText(const QString& text)
{
    m_searchField->setText(text);
}

QList<SpeechLanguage> LanguagePickerView::filteredLanguages() const
{
    const QString text = searchText();
    if (text.isEmpty())
        return SpeechLanguage::all();
    const QString query = text.toLower();
    QList<SpeechLanguage> result;
    for (const SpeechLanguage& language : SpeechLanguage::all()) {
        if (language.nativeName.toLower().contains(query)
            || m_systemNames.value(language.localeCode).toLower().contains(query)
            || language.localeCode.toLower().contains(query))
            result.append(language);
    }
    return result;
}

void LanguagePickerView::applyFilter()
{
    m_clearButton->setVisible(!searchText().isEmpty());
    QSet<QString> shown;
    for (const SpeechLanguage& language : filteredLanguages())
        shown.insert(language.localeCode);
    for (LanguageRow* row : std::as_const(m_rows))
        row->setVisible(shown.contains(row->language().localeCode));
}

void LanguagePickerView::choose(const QString& code)
{
    SettingsKeys::speechLanguage.set(m_defaults, code);
    for (LanguageRow* row : std::as_const(m_rows))
        row->setSelected(row->language().localeCode == code);
    Q_EMIT selectedCodeChanged(code);
    m_sync.setDirtyPrefs(true);
    m_sync.schedulePush();
    accept();
}

void LanguagePickerView::keyPressEvent(QKeyEvent* event)
{
    // The picker closes through a choice only; Escape would reject it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LanguagePickerView::applyLook()
{
    const QPalette& colors = palette();
    m_searchIcon->setPixmap(SymbolProvider::pixmap(QStringLiteral("magnifyingglass"), searchIconSize,
                                                   Theme::secondary(colors), devicePixelRatioF()));
    // The field lies on the rounded fill: no background of its own.
    QPalette fieldColors = m_searchField->palette();
    fieldColors.setColor(QPalette::Base, Qt::transparent);
    m_searchField->setPalette(fieldColors);
    QPalette dividerColors = m_divider->palette();
    dividerColors.setColor(QPalette::Window, Theme::withOpacity(Theme::primary(colors), 0.15));
    m_divider->setPalette(dividerColors);
    update();
}

void LanguagePickerView::paintEvent(QPaintEvent*)
{
    SettingsStyle::paintSheetBackground(*this);
    // The search field's rounded fill, under the box that holds the field.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath fill;
    fill.addRoundedRect(QRectF(m_searchBox->geometry()), 8, 8);
    painter.fillPath(fill, Theme::quaternary(palette()));
}

void LanguagePickerView::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu
