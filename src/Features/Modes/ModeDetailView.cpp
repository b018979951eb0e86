#include "Features/Modes/ModeDetailView.h"

#include "Features/Modes/AppPickerPopover.h"
#include "Features/Modes/BindingChip.h"
#include "Features/Modes/ModeDeleteAlert.h"
#include "Features/Modes/InstalledApp.h"
#include "Features/Modes/ModeSheetBox.h"
#include "Features/Modes/ModeSheetButton.h"
#include "Features/Modes/ModesViewModel.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Color.h"
#include "Localization/Localized.h"
#include "Localization/SpeechLanguage.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/ModelContext.h"
#include "Models/URLBinding.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/FlowLayout.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"
#include "Widgets/ToggleSwitch.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr int basicSpacing = 16;
constexpr int pickerWidth = 180;
constexpr int rowSpacing = 12;
constexpr int chipSpacing = 8;
constexpr int instructionsMinimumHeight = 120;
// A reserved example domain: the placeholder must not point at anybody's real service.
const char* const exampleHost = "mail.example.com";

const QMargins fieldPadding(10, 8, 10, 8);

// A line edit of field style F: no frame and no fill of its own (the box paints them), 14 px.
QLineEdit* styleFField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setFont(Theme::font(field->font(), 14));
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    return field;
}

// Disabled and drawn at half strength. The colours are halved in the palette rather than through
// an opacity effect: the panel already draws through a shadow effect, and Qt misplaces a child's
// effect inside another effect.
void setDimmed(QWidget* widget, bool dimmed, const QPalette& base)
{
    widget->setEnabled(!dimmed);
    QPalette palette = base;
    if (dimmed) {
        for (const QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText, QPalette::Text,
                                               QPalette::WindowText, QPalette::Base, QPalette::Light,
                                               QPalette::Dark, QPalette::Mid, QPalette::Shadow}) {
            palette.setColor(QPalette::Disabled, role,
                             Theme::withOpacity(base.color(QPalette::Active, role), ModeDetailView::dimmedOpacity));
        }
    }
    widget->setPalette(palette);
}

int indexOfCode(const QComboBox* picker, const QString& code)
{
    return picker->findData(code, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

} // namespace

QString ModeDetailView::matchCaptionKey(bool hasAppBindings, bool hasURLBindings)
{
    if (hasAppBindings && hasURLBindings)
        return QString::fromUtf8(QT_TRID_NOOP("在指定 App 開啟指定網址時啟用（兩者皆須符合）"));
    if (hasAppBindings)
        return QString::fromUtf8(QT_TRID_NOOP("在指定 App 中啟用（不限網址）"));
    if (hasURLBindings)
        return QString::fromUtf8(QT_TRID_NOOP("在任何瀏覽器開啟指定網址時啟用"));
    return {};
}

QString ModeDetailView::defaultOutputLanguage(const QString& effectiveLanguageCode)
{
    return SpeechLanguage::family(effectiveLanguageCode) == QLatin1String("en") ? QStringLiteral("zh-TW")
                                                                                  : QStringLiteral("en-US");
}

ModeDetailView::ModeDetailView(std::shared_ptr<DictationMode> mode, ModesViewModel& viewModel, ModelContext& context,
                               std::function<void()> onDelete, std::function<void()> onClose, QWidget* parent)
    : ModeSheetPage(std::move(onClose), parent)
    , m_mode(std::move(mode))
    , m_viewModel(viewModel)
    , m_context(context)
    , m_onDelete(std::move(onDelete))
{
    m_title = new ElidedLabel(this);
    assemble(m_title, buildBody(), buildFooter());

    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!isGone())
            m_mode->setName(text);
    });
    connect(m_instructions, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_instructions->toPlainText();
        if (!isGone() && text != m_mode->customInstructions())
            m_mode->setCustomInstructions(text);
    });
    connect(m_speechPicker, &QComboBox::activated, this, [this](int index) {
        if (isGone() || index < 0)
            return;
        m_mode->setLanguageCode(m_speechPicker->itemData(index).toString());
        m_viewModel.touch(m_mode);
    });
    connect(m_followSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        if (isGone())
            return;
        m_mode->setLanguageCode(on ? std::nullopt : std::optional<QString>(globalLanguageCode()));
        m_viewModel.touch(m_mode);
        refreshLanguages();
    });
    connect(m_outputPicker, &QComboBox::activated, this, [this](int index) {
        if (isGone() || index < 0)
            return;
        m_mode->setOutputLanguage(m_outputPicker->itemData(index).toString());
        m_viewModel.touch(m_mode);
    });
    connect(m_translateSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        if (isGone())
            return;
        m_mode->setOutputLanguage(on ? std::optional<QString>(defaultOutputLanguage()) : std::nullopt);
        m_viewModel.touch(m_mode);
        refreshLanguages();
    });
    connect(m_addAppButton, &QAbstractButton::clicked, this, [this] {
        m_viewModel.setShowAppPicker(true);
        showAppPickerIfAsked();
    });
    connect(m_urlField, &QLineEdit::textEdited, &m_viewModel, &ModesViewModel::setNewURLPattern);
    connect(m_urlField, &QLineEdit::returnPressed, this, &ModeDetailView::addURLPattern);
    connect(m_addURLButton, &QAbstractButton::clicked, this, &ModeDetailView::addURLPattern);
    connect(m_enabledSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        if (!isGone())
            m_mode->setIsEnabled(on);
        refresh();
    });
    connect(m_defaultSwitch, &QAbstractButton::clicked, this, [this] {
        if (!isGone())
            m_viewModel.setDefault(m_mode, m_context);
        refresh();
    });
    connect(m_deleteButton, &QAbstractButton::clicked, this, [this] {
        m_viewModel.setShowDeleteConfirmation(true);
        showDeleteAlertIfAsked();
    });

    connect(&m_viewModel, &ModesViewModel::newURLPatternChanged, this, [this] {
        if (m_urlField->text() != m_viewModel.newURLPattern())
            m_urlField->setText(m_viewModel.newURLPattern());
    });
    connect(&m_viewModel, &ModesViewModel::showAppPickerChanged, this, &ModeDetailView::showAppPickerIfAsked);
    connect(&m_viewModel, &ModesViewModel::showDeleteConfirmationChanged, this,
            &ModeDetailView::showDeleteAlertIfAsked);
    if (m_mode)
        connect(m_mode.get(), &PersistentModel::fieldChanged, this, &ModeDetailView::fieldChanged);
    // A binding's own deletion and save reach the mode's lists in the same turn, or at its end.
    connect(&m_context, &ModelContext::changed, this, [this](const ModelChanges& changes) {
        if (changes.contains<DictationMode>() || changes.contains<AppBinding>() || changes.contains<URLBinding>())
            refresh();
    });
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key()) {
            retranslate();
            refreshLanguages();
        }
    });

    m_urlField->setText(m_viewModel.newURLPattern());
    applyLook();
    retranslate();
    refresh();
}

ModeDetailView::~ModeDetailView()
{
    // The flags outlive the editor in the sheet's view model; an alert or picker that goes with
    // the editor must not come back by itself at the next opening.
    if (m_deleteAlert && m_deleteAlert->isVisible())
        m_viewModel.setShowDeleteConfirmation(false);
    if (m_appPicker && m_appPicker->isVisible())
        m_viewModel.setShowAppPicker(false);
}

bool ModeDetailView::isGone() const
{
    return !m_mode || m_mode->isRemoved() || m_mode->modelContext() == nullptr;
}

QString ModeDetailView::globalLanguageCode()
{
    return SettingsKeys::speechLanguage.value();
}

bool ModeDetailView::isFollowingGlobal() const
{
    return isGone() || !m_mode->languageCode().has_value();
}

QString ModeDetailView::effectiveLanguageCode() const
{
    if (!isGone()) {
        if (const std::optional<QString> code = m_mode->languageCode())
            return *code;
    }
    return globalLanguageCode();
}

bool ModeDetailView::isTranslating() const
{
    return !isGone() && m_mode->outputLanguage().has_value();
}

QString ModeDetailView::defaultOutputLanguage() const
{
    return defaultOutputLanguage(effectiveLanguageCode());
}

QString ModeDetailView::matchCaption() const
{
    if (isGone())
        return {};
    const QString key = matchCaptionKey(!m_mode->appBindings().isEmpty(), !m_mode->urlBindings().isEmpty());
    return key.isEmpty() ? QString() : localized(key);
}

void ModeDetailView::addURLPattern()
{
    if (!isGone())
        m_viewModel.addURLPattern(m_viewModel.newURLPattern(), m_mode, m_context);
}

QComboBox* ModeDetailView::languagePicker(QWidget* parent)
{
    auto* picker = new QComboBox(parent);
    picker->setFixedWidth(pickerWidth);
    for (const SpeechLanguage& language : SpeechLanguage::all())
        picker->addItem(language.nativeName, language.localeCode);
    picker->setMaxVisibleItems(12);
    return picker;
}

QWidget* ModeDetailView::buildBody()
{
    auto* body = new QWidget;
    auto* blocks = new QVBoxLayout(body);
    blocks->setContentsMargins(bodyPadding, bodyPadding, bodyPadding, bodyPadding);
    blocks->setSpacing(blockSpacing);

    // Name and languages.
    auto* basic = new QWidget(body);
    auto* basicColumn = new QVBoxLayout(basic);
    basicColumn->setContentsMargins(0, 0, 0, 0);
    basicColumn->setSpacing(basicSpacing);
    m_nameField = styleFField(nullptr);
    basicColumn->addWidget(
        section(QT_TRID_NOOP("模式名稱"), new ModeSheetBox(ModeSheetBox::Style::field, m_nameField, fieldPadding), basic));

    auto languageRow = [this](QComboBox*& picker, ToggleSwitch*& toggle, QWidget* parent) {
        auto* row = new QWidget(parent);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(rowSpacing);
        picker = languagePicker(row);
        layout->addWidget(picker, 0, Qt::AlignVCenter);
        toggle = new ToggleSwitch(QString(), row);
        toggle->setFont(Theme::font(toggle->font(), 13));
        layout->addWidget(toggle, 0, Qt::AlignVCenter);
        layout->addStretch(1);
        return row;
    };
    basicColumn->addWidget(section(QT_TRID_NOOP("口說語言"), languageRow(m_speechPicker, m_followSwitch, nullptr), basic));
    basicColumn->addWidget(
        section(QT_TRID_NOOP("輸出語言"), languageRow(m_outputPicker, m_translateSwitch, nullptr), basic));
    blocks->addWidget(basic);

    // Instructions.
    m_instructions = new QPlainTextEdit;
    m_instructions->setFrameShape(QFrame::NoFrame);
    m_instructions->setFont(Theme::font(m_instructions->font(), 13));
    m_instructions->setFixedHeight(instructionsMinimumHeight - 2 * fieldPadding.left());
    m_instructions->viewport()->setAutoFillBackground(false);
    m_instructions->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_instructions->document()->setDocumentMargin(0);
    blocks->addWidget(section(QT_TRID_NOOP("自訂指令"),
                              new ModeSheetBox(ModeSheetBox::Style::field, m_instructions, QMargins(10, 10, 10, 10)),
                              body));

    // Applications: the chips, then the add button.
    m_appChipBlock = new QWidget;
    m_appFlow = new FlowLayout(chipSpacing, m_appChipBlock);
    m_appFlow->setContentsMargins(0, 0, 0, 0);
    m_addAppButton = new ModeSheetButton(ModeSheetButton::Kind::addBinding, QStringLiteral("plus"), m_appChipBlock);
    m_appFlow->addWidget(m_addAppButton);
    blocks->addWidget(section(QT_TRID_NOOP("App 綁定"), m_appChipBlock, body));

    // Web sites: the chips while there are any, then the input row.
    auto* urls = new QWidget;
    auto* urlColumn = new QVBoxLayout(urls);
    urlColumn->setContentsMargins(0, 0, 0, 0);
    urlColumn->setSpacing(chipSpacing);
    m_urlChipBlock = new QWidget(urls);
    m_urlFlow = new FlowLayout(chipSpacing, m_urlChipBlock);
    m_urlFlow->setContentsMargins(0, 0, 0, 0);
    urlColumn->addWidget(m_urlChipBlock);
    auto* inputRow = new QWidget(urls);
    auto* inputLayout = new QHBoxLayout(inputRow);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    inputLayout->setSpacing(chipSpacing);
    m_urlField = styleFField(nullptr);
    inputLayout->addWidget(new ModeSheetBox(ModeSheetBox::Style::field, m_urlField, fieldPadding, inputRow), 1);
    m_addURLButton = new ModeSheetButton(ModeSheetButton::Kind::plain, QString(), inputRow);
    inputLayout->addWidget(m_addURLButton, 0, Qt::AlignVCenter);
    urlColumn->addWidget(inputRow);
    blocks->addWidget(section(QT_TRID_NOOP("URL 綁定"), urls, body));

    // The caption of how the bindings match.
    m_captionRow = new QWidget(body);
    auto* captionLayout = new QHBoxLayout(m_captionRow);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    captionLayout->setSpacing(6);
    m_captionSymbol = new QLabel(m_captionRow);
    m_captionSymbol->setFixedSize(10, 10);
    captionLayout->addWidget(m_captionSymbol, 0, Qt::AlignVCenter);
    m_captionLabel = plainLabel(m_captionRow);
    m_captionLabel->setFont(Theme::font(m_captionLabel->font(), 11));
    m_captionLabel->setWordWrap(true);
    captionLayout->addWidget(m_captionLabel, 1, Qt::AlignVCenter);
    blocks->addWidget(m_captionRow);
    blocks->addStretch(1);
    return body;
}

QWidget* ModeDetailView::buildFooter()
{
    auto* footer = new QWidget(this);
    QHBoxLayout* row = barRow(footer);
    auto* switches = new QVBoxLayout;
    switches->setSpacing(8);
    m_enabledSwitch = new ToggleSwitch(QString(), footer);
    m_enabledSwitch->setFont(Theme::font(m_enabledSwitch->font(), 13));
    switches->addWidget(m_enabledSwitch, 0, Qt::AlignLeft);
    m_defaultSwitch = new ToggleSwitch(QString(), footer);
    m_defaultSwitch->setFont(Theme::font(m_defaultSwitch->font(), 13));
    switches->addWidget(m_defaultSwitch, 0, Qt::AlignLeft);
    row->addLayout(switches);
    row->addStretch(1);
    m_deleteButton = new ModeSheetButton(ModeSheetButton::Kind::destructive, QStringLiteral("trash"), footer);
    row->addWidget(m_deleteButton, 0, Qt::AlignVCenter);
    return footer;
}

void ModeDetailView::fieldChanged(const QString& field)
{
    if (isGone())
        return;
    // Whoever changed them (a keystroke here, a pull), these three are stamped and marked.
    if (field == QLatin1String("name") || field == QLatin1String("customInstructions")
        || field == QLatin1String("isEnabled"))
        m_viewModel.touch(m_mode);
    refresh();
}

void ModeDetailView::refresh()
{
    if (isGone())
        return;
    const QString name = m_mode->name();
    m_title->setFullText(name.isEmpty() ? localized("新模式") : name);
    if (m_nameField->text() != name)
        m_nameField->setText(name);
    const QString instructions = m_mode->customInstructions();
    if (m_instructions->toPlainText() != instructions)
        m_instructions->setPlainText(instructions);
    refreshLanguages();
    rebuildAppChips();
    rebuildURLChips();
    refreshCaption();
    m_enabledSwitch->setChecked(m_mode->isEnabled());
    m_defaultSwitch->setChecked(m_mode->isDefault());
    m_deleteButton->setVisible(!m_mode->isEmpty());
}

void ModeDetailView::refreshLanguages()
{
    if (isGone())
        return;
    const bool following = isFollowingGlobal();
    m_speechPicker->setCurrentIndex(indexOfCode(m_speechPicker, effectiveLanguageCode()));
    setDimmed(m_speechPicker, following, palette());
    m_followSwitch->setChecked(following);

    const bool translating = isTranslating();
    m_outputPicker->setCurrentIndex(
        indexOfCode(m_outputPicker, m_mode->outputLanguage().value_or(defaultOutputLanguage())));
    setDimmed(m_outputPicker, !translating, palette());
    m_translateSwitch->setChecked(translating);
}

void ModeDetailView::rebuildAppChips()
{
    const auto bindings = m_mode->appBindings();
    QStringList ids;
    for (const auto& binding : bindings)
        ids.append(binding->bundleID() + QChar(0) + binding->displayName());
    if (ids == m_shownAppIDs && m_appChips.size() == bindings.size())
        return;
    m_shownAppIDs = ids;
    for (BindingChip* chip : std::as_const(m_appChips)) {
        m_appFlow->removeWidget(chip);
        chip->deleteLater();
        chip->hide();
    }
    m_appChips.clear();
    m_appFlow->removeWidget(m_addAppButton);
    for (const auto& binding : bindings) {
        const std::optional<QPixmap> icon = InstalledApp::appIcon(binding->bundleID(), devicePixelRatioF());
        auto* chip = new BindingChip(icon ? QIcon(*icon) : QIcon(), QString(), binding->displayName(),
                                     [this, binding] { m_viewModel.removeAppBinding(binding, m_context); },
                                     m_appChipBlock);
        m_appFlow->addWidget(chip);
        m_appChips.append(chip);
        chip->show();
    }
    m_appFlow->addWidget(m_addAppButton);
}

void ModeDetailView::rebuildURLChips()
{
    const auto bindings = m_mode->urlBindings();
    QStringList patterns;
    for (const auto& binding : bindings)
        patterns.append(binding->pattern());
    if (patterns == m_shownPatterns && m_urlChips.size() == bindings.size()) {
        m_urlChipBlock->setVisible(!bindings.isEmpty());
        return;
    }
    m_shownPatterns = patterns;
    for (BindingChip* chip : std::as_const(m_urlChips)) {
        m_urlFlow->removeWidget(chip);
        chip->deleteLater();
        chip->hide();
    }
    m_urlChips.clear();
    for (const auto& binding : bindings) {
        auto* chip = new BindingChip(QIcon(), QStringLiteral("globe"), binding->pattern(),
                                     [this, binding] { m_viewModel.removeURLBinding(binding, m_context); },
                                     m_urlChipBlock);
        m_urlFlow->addWidget(chip);
        m_urlChips.append(chip);
        chip->show();
    }
    m_urlChipBlock->setVisible(!bindings.isEmpty());
}

void ModeDetailView::refreshCaption()
{
    const QString caption = matchCaption();
    m_captionLabel->setText(caption);
    m_captionRow->setVisible(!caption.isEmpty());
}

void ModeDetailView::showAppPickerIfAsked()
{
    if (!m_viewModel.showAppPicker()) {
        if (m_appPicker)
            m_appPicker->close();
        return;
    }
    if (m_appPicker || isGone())
        return;
    m_appPicker = new AppPickerPopover(m_mode, m_viewModel, m_context, m_addAppButton);
    m_appPicker->popup();
}

void ModeDetailView::showDeleteAlertIfAsked()
{
    if (!m_viewModel.showDeleteConfirmation()) {
        if (m_deleteAlert && m_deleteAlert->isVisible())
            m_deleteAlert->reject();
        return;
    }
    if (m_deleteAlert || isGone())
        return;
    const ModeDeleteAlert made = ModeDeleteAlert::make(m_mode->name(), this);
    QMessageBox* alert = made.box;
    QPushButton* remove = made.remove;
    connect(alert, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* button) {
        // The alert is closing already: clearing the flag must not close it a second time.
        m_deleteAlert = nullptr;
        m_viewModel.setShowDeleteConfirmation(false);
        if (button == remove && m_onDelete)
            m_onDelete();
    });
    // Closed by other means (the window manager, Escape).
    connect(alert, &QDialog::finished, this, [this] {
        m_deleteAlert = nullptr;
        m_viewModel.setShowDeleteConfirmation(false);
    });
    m_deleteAlert = alert;
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

void ModeDetailView::retranslate()
{
    retranslateSections();
    m_nameField->setPlaceholderText(localized("輸入名稱…"));
    m_followSwitch->setText(localized("跟隨全域"));
    m_translateSwitch->setText(localized("翻譯"));
    m_addAppButton->setText(localized("新增"));
    m_urlField->setPlaceholderText(localized("例如 %1").arg(QString::fromLatin1(exampleHost)));
    m_addURLButton->setText(localized("新增"));
    m_enabledSwitch->setText(localized("啟用"));
    m_defaultSwitch->setText(localized("設為預設模式"));
    m_deleteButton->setText(localized("刪除"));
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_followSwitch), static_cast<QAbstractButton*>(m_translateSwitch),
                                    static_cast<QAbstractButton*>(m_enabledSwitch), static_cast<QAbstractButton*>(m_defaultSwitch),
                                    static_cast<QAbstractButton*>(m_addAppButton), static_cast<QAbstractButton*>(m_addURLButton),
                                    static_cast<QAbstractButton*>(m_deleteButton)})
        button->updateGeometry();
    if (!isGone() && m_mode->name().isEmpty())
        m_title->setFullText(localized("新模式"));
    refreshCaption();
}

void ModeDetailView::applyLook()
{
    ModeSheetPage::applyLook();
    const QColor tertiary = Theme::tertiary(palette());
    setTextColor(m_captionLabel, tertiary);
    m_captionSymbol->setPixmap(SymbolProvider::pixmap(QStringLiteral("info.circle"), 10, tertiary, devicePixelRatioF()));
}

void ModeDetailView::changeEvent(QEvent* event)
{
    ModeSheetPage::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshLanguages();
}

} // namespace vantu
