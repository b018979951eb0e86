#include "Features/Home/HomeView.h"

#include "Features/Home/ActivityGridView.h"
#include "Features/Home/HomeViewModel.h"
#include "Features/Home/StatCard.h"
#include "Foundation/Clock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/KeyShortcut.h"
#include "Localization/Localized.h"
#include "Localization/SpeechLanguage.h"
#include "Service/AuthManager.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <clocale>
#include <cmath>
#include <cstdio>

namespace vantu {

namespace {

constexpr int headerSpacing = 8;
constexpr int hintSpacing = 5;
constexpr int activitySpacing = 12;
constexpr int activityLabelPixelSize = 13;
constexpr int activitySymbolSize = 13;

void tint(QLabel* label, const QColor& color)
{
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
}

QLabel* plainLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// One decimal with a full stop, whatever decimal separator the process's C locale has.
QString oneDecimal(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    QString text = QString::fromLocal8Bit(buffer);
    const QString point = QString::fromLocal8Bit(std::localeconv()->decimal_point);
    if (!point.isEmpty() && point != QLatin1String("."))
        text.replace(point, QStringLiteral("."));
    return text;
}

// The interface language's locale: month and weekday names, date patterns.
QLocale interfaceLocale()
{
    return SpeechLanguage::locale(SpeechLanguage::find(SettingsKeys::speechLanguage.value()).localeCode);
}

} // namespace

HomeView::HomeView(ModelContext& context, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_viewModel(new HomeViewModel(this))
{
    setLocale(interfaceLocale());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(buildContent());
    scroll->widget()->setAutoFillBackground(false);
    column->addWidget(scroll);

    connect(m_viewModel, &HomeViewModel::recordCountChanged, this, &HomeView::replaceGrid);
    connect(m_viewModel, &HomeViewModel::figuresChanged, this, [this] {
        updateCards();
        m_grid->setTotalCharacters(m_viewModel->totalCharacters());
        rebuildHeader();
    });
    // The bubble reads the characters of a day when it is drawn.
    connect(m_viewModel, &HomeViewModel::characterDataChanged, this, [this] { m_grid->update(); });
    connect(&AuthManager::shared(), &AuthManager::userNameChanged, this, &HomeView::rebuildHeader);
    NotificationCenter::defaultCenter().addObserver(NotificationNames::authStateDidChange, this,
                                                    [this](const Notification&) { load(); });
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            retranslate();
    });

    retranslate();
}

HomeView::~HomeView()
{
    // The grid asks the view model for the characters of a day: it goes first.
    delete m_grid;
}

QWidget* HomeView::buildContent()
{
    auto* content = new QWidget;
    m_content = content;
    auto* blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(margin, margin, margin, margin);
    blocks->setSpacing(blockSpacing);

    // Header: the greeting, and the shortcut between its two hint texts.
    auto* header = new QVBoxLayout;
    header->setSpacing(headerSpacing);
    m_greeting = plainLabel(Theme::font(font(), greetingPixelSize, QFont::Bold), content);
    header->addWidget(m_greeting);
    m_hintRow = new QHBoxLayout;
    m_hintRow->setSpacing(hintSpacing);
    for (int i = 0; i < 2; ++i) {
        QLabel* hint = plainLabel(Theme::font(font(), hintPixelSize), content);
        m_hintTexts.append(hint);
        m_hintRow->addWidget(hint, 0, Qt::AlignVCenter);
    }
    m_hintRow->addStretch(1);
    header->addLayout(m_hintRow);
    blocks->addLayout(header);

    // Statistics: two equal columns of cards.
    auto* cards = new QGridLayout;
    cards->setVerticalSpacing(cardRowSpacing);
    cards->setColumnStretch(0, 1);
    cards->setColumnStretch(1, 1);
    m_cards = {new StatCard(QString::fromUtf8(QT_TRID_NOOP("總口述時間")), QStringLiteral("clock"), {}, content),
               new StatCard(QString::fromUtf8(QT_TRID_NOOP("口述字數")), QStringLiteral("mic"), {}, content),
               new StatCard(QString::fromUtf8(QT_TRID_NOOP("節省時間")), QStringLiteral("hourglass"), {}, content),
               new StatCard(QString::fromUtf8(QT_TRID_NOOP("平均口述速度")), QStringLiteral("bolt"), {}, content)};
    for (int i = 0; i < m_cards.size(); ++i)
        cards->addWidget(m_cards.at(i), i / 2, i % 2);
    blocks->addLayout(cards);

    // Activity: its label and the grid.
    m_activitySection = new QVBoxLayout;
    m_activitySection->setSpacing(activitySpacing);
    auto* label = new QHBoxLayout;
    label->setSpacing(6);
    m_activitySymbol = new QLabel(content);
    m_activityTitle = plainLabel(Theme::font(font(), activityLabelPixelSize, QFont::DemiBold), content);
    label->addWidget(m_activitySymbol);
    label->addWidget(m_activityTitle);
    label->addStretch(1);
    m_activitySection->addLayout(label);
    blocks->addLayout(m_activitySection);
    blocks->addStretch(1);

    replaceGrid();
    return content;
}

void HomeView::load()
{
    m_viewModel->load(m_context);
}

QString HomeView::greeting() const
{
    const int hour = Clock::shared().now().time().hour();
    const std::optional<QString> name = AuthManager::shared().userName();
    const bool named = name && !name->isEmpty();
    if (hour >= 5 && hour < 12)
        return named ? localized("早安，%1").arg(*name) : localized("早安");
    if (hour >= 12 && hour < 18)
        return named ? localized("午安，%1").arg(*name) : localized("午安");
    return named ? localized("晚安，%1").arg(*name) : localized("晚安");
}

QList<StatSegment> HomeView::minuteSegments(double minutes)
{
    if (minutes < 1)
        return {{oneDecimal(minutes), false}, {localized("min"), true}};
    const qint64 whole = qint64(std::trunc(minutes));
    if (whole < 60)
        return {{QString::number(whole), false}, {localized("min"), true}};
    QList<StatSegment> segments{{QString::number(whole / 60), false}, {localized("hr"), true}};
    if (whole % 60 != 0)
        segments += {{QString::number(whole % 60), false}, {localized("min"), true}};
    return segments;
}

QList<StatSegment> HomeView::characterSegments(qint64 characters)
{
    const QString number =
        characters < 10'000 ? formatNumber(characters) : QString::number(characters / 1000) + QLatin1Char('K');
    return {{number, false}, {localized("字"), true}};
}

QString HomeView::formatNumber(qint64 number)
{
    const QString text = QLocale().toString(number);
    return text.isEmpty() ? QString::number(number) : text;
}

QString HomeView::greetingText() const
{
    return m_greeting->text();
}

QStringList HomeView::keycapLabels() const
{
    QStringList labels;
    for (const QLabel* keycap : m_keycaps)
        labels.append(keycap->text());
    return labels;
}

void HomeView::rebuildHeader()
{
    m_greeting->setText(greeting());
    qDeleteAll(m_keycaps);
    m_keycaps.clear();
    const QColor fill = Theme::quaternary(palette());
    const QFont keycapFont = Theme::font(font(), keycapPixelSize, QFont::Medium);
    int index = 1;  // after "按住"
    for (const QString& part : KeyShortcut::load().displayParts()) {
        QLabel* keycap = plainLabel(keycapFont, m_content);
        keycap->setText(part);
        keycap->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border-radius: 5px; padding: 3px 7px; }")
                                  .arg(Theme::styleSheetColor(fill)));
        tint(keycap, Theme::primary(palette()));
        m_hintRow->insertWidget(index++, keycap, 0, Qt::AlignVCenter);
        if (isVisible())
            keycap->show();
        m_keycaps.append(keycap);
    }
}

void HomeView::updateCards()
{
    const HomeViewModel& model = *m_viewModel;
    m_cards.at(0)->setSegments(minuteSegments(model.totalMinutes()));
    m_cards.at(1)->setSegments(characterSegments(model.totalCharacters()));
    m_cards.at(2)->setSegments(minuteSegments(model.timeSavedSeconds() / 60));
    m_cards.at(3)->setSegments(
        {{formatNumber(qint64(std::trunc(model.averageSpeed()))), false}, {localized("字/分"), true}});
}

void HomeView::replaceGrid()
{
    delete m_grid;
    ActivityGridView::Parameters parameters;
    HomeViewModel* model = m_viewModel;
    parameters.levelForDate = [model](const QDate& day) { return model->activityLevel(day); };
    parameters.charsForDate = [model](const QDate& day) { return model->characterData().value(day, 0); };
    parameters.totalCharacters = model->totalCharacters();
    parameters.rows = gridRows;
    parameters.totalColumns = gridColumns;
    m_grid = new ActivityGridView(std::move(parameters), m_content);
    m_activitySection->addWidget(m_grid);
    // A new grid on a shown screen builds its cells at once.
    if (isVisible())
        m_grid->show();
}

void HomeView::retranslate()
{
    setLocale(interfaceLocale());
    m_hintTexts.at(0)->setText(localized("按住"));
    m_hintTexts.at(1)->setText(localized("開始和停止口述"));
    m_activityTitle->setText(localized("使用活動"));
    for (StatCard* card : std::as_const(m_cards)) {
        card->updateGeometry();
        card->update();
    }
    updateCards();
    updateLook();
    m_grid->update();
}

void HomeView::updateLook()
{
    const QPalette& colors = palette();
    tint(m_greeting, Theme::primary(colors));
    for (QLabel* hint : std::as_const(m_hintTexts))
        tint(hint, Theme::secondary(colors));
    tint(m_activityTitle, Theme::secondary(colors));
    m_activitySymbol->setPixmap(SymbolProvider::pixmap(QStringLiteral("calendar"), activitySymbolSize,
                                                       Theme::secondary(colors), devicePixelRatioF()));
    rebuildHeader();
}

void HomeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    rebuildHeader();
    load();
}

void HomeView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateLook();
}

} // namespace vantu
