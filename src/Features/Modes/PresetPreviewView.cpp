#include "Features/Modes/PresetPreviewView.h"

#include "Features/Modes/BindingChip.h"
#include "Features/Modes/InstalledApp.h"
#include "Features/Modes/ModeSheetBox.h"
#include "Features/Modes/ModeSheetButton.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Localization/SpeechLanguage.h"
#include "Widgets/FlowLayout.h"
#include "Widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr int presetPreviewViewChipSpacing = 8;
constexpr double instructionsOpacity = 0.8;

const QMargins valuePadding(10, 8, 10, 8);

} // namespace

PresetPreviewView::PresetPreviewView(ModePreset preset, std::function<void()> onApply, std::function<void()> onClose,
                                     QWidget* parent)
    : ModeSheetPage(std::move(onClose), parent)
    , m_preset(preset)
    , m_onApply(std::move(onApply))
{
    m_title = plainLabel(this);
    assemble(m_title, buildBody(), buildFooter());

    connect(m_applyButton, &QAbstractButton::clicked, this, [this] {
        if (m_onApply)
            m_onApply();
    });
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            retranslate();
    });
    applyLook();
    retranslate();
}

PresetPreviewView::~PresetPreviewView() = default;

QString PresetPreviewView::languageName()
{
    return SpeechLanguage::find(SettingsKeys::speechLanguage.value()).nativeName;
}

QLabel* PresetPreviewView::boxLabel(int pixelSize)
{
    QLabel* label = plainLabel();
    label->setFont(Theme::font(label->font(), pixelSize));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QWidget* PresetPreviewView::buildBody()
{
    auto* body = new QWidget;
    auto* blocks = new QVBoxLayout(body);
    blocks->setContentsMargins(bodyPadding, bodyPadding, bodyPadding, bodyPadding);
    blocks->setSpacing(blockSpacing);

    m_name = boxLabel(14);
    blocks->addWidget(
        section(QT_TRID_NOOP("模式名稱"), new ModeSheetBox(ModeSheetBox::Style::field, m_name, valuePadding), body));

    auto* languageRow = new QWidget;
    auto* languageLayout = new QHBoxLayout(languageRow);
    languageLayout->setContentsMargins(0, 0, 0, 0);
    languageLayout->setSpacing(8);
    m_language = boxLabel(14);
    languageLayout->addWidget(new ModeSheetBox(ModeSheetBox::Style::field, m_language, valuePadding, languageRow), 1);
    m_followNote = plainLabel(languageRow);
    m_followNote->setFont(Theme::font(m_followNote->font(), 12));
    languageLayout->addWidget(m_followNote, 0, Qt::AlignVCenter);
    blocks->addWidget(section(QT_TRID_NOOP("語言"), languageRow, body));

    m_instructions = boxLabel(13);
    m_instructions->setWordWrap(true);
    m_instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_instructions->setText(m_preset.prompt());
    blocks->addWidget(section(QT_TRID_NOOP("自訂指令"),
                              new ModeSheetBox(ModeSheetBox::Style::field, m_instructions, QMargins(12, 12, 12, 12)),
                              body));

    // Applications: chips in the template's order, or the hint.
    QWidget* apps = nullptr;
    const QList<ModePreset::DefaultApp> defaultApps = m_preset.defaultApps();
    if (defaultApps.isEmpty()) {
        m_appHintLabel = boxLabel(12);
        m_appHint = new ModeSheetBox(ModeSheetBox::Style::hint, m_appHintLabel, valuePadding);
        apps = m_appHint;
    } else {
        apps = new QWidget;
        auto* flow = new FlowLayout(presetPreviewViewChipSpacing, apps);
        flow->setContentsMargins(0, 0, 0, 0);
        // One chip per application, though the template binds some under several identifiers (the
        // builds of other platforms); its icon from whichever identifier is installed here.
        QStringList names;
        for (const ModePreset::DefaultApp& app : defaultApps) {
            if (!names.contains(app.displayName))
                names.append(app.displayName);
        }
        for (const QString& name : std::as_const(names)) {
            std::optional<QPixmap> icon;
            for (const ModePreset::DefaultApp& app : defaultApps) {
                if (app.displayName == name && !icon)
                    icon = InstalledApp::appIcon(app.bundleID, devicePixelRatioF());
            }
            auto* chip = new BindingChip(icon ? QIcon(*icon) : QIcon(), QString(), name, {}, apps);
            flow->addWidget(chip);
            m_appChips.append(chip);
        }
    }
    blocks->addWidget(section(QT_TRID_NOOP("App 綁定"), apps, body));

    // Web sites: chips in the template's order, or the hint.
    QWidget* urls = nullptr;
    const QStringList patterns = m_preset.defaultURLPatterns();
    if (patterns.isEmpty()) {
        m_urlHintLabel = boxLabel(12);
        m_urlHint = new ModeSheetBox(ModeSheetBox::Style::hint, m_urlHintLabel, valuePadding);
        urls = m_urlHint;
    } else {
        urls = new QWidget;
        auto* flow = new FlowLayout(presetPreviewViewChipSpacing, urls);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString& pattern : patterns) {
            auto* chip = new BindingChip(QIcon(), QStringLiteral("globe"), pattern, {}, urls);
            flow->addWidget(chip);
            m_urlChips.append(chip);
        }
    }
    blocks->addWidget(section(QT_TRID_NOOP("URL 綁定"), urls, body));
    blocks->addStretch(1);
    return body;
}

QWidget* PresetPreviewView::buildFooter()
{
    auto* footer = new QWidget(this);
    QHBoxLayout* row = barRow(footer);
    m_footerNote = plainLabel(footer);
    m_footerNote->setFont(Theme::font(m_footerNote->font(), 11));
    row->addWidget(m_footerNote, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_applyButton = new ModeSheetButton(ModeSheetButton::Kind::prominent, QString(), footer);
    row->addWidget(m_applyButton, 0, Qt::AlignVCenter);
    return footer;
}

void PresetPreviewView::retranslate()
{
    m_title->setText(localized("模板預覽"));
    retranslateSections();
    m_name->setText(m_preset.displayName());
    m_language->setText(languageName());
    m_followNote->setText(localized("跟隨全域"));
    if (m_appHintLabel)
        m_appHintLabel->setText(localized("套用後可新增 App 綁定"));
    if (m_urlHintLabel)
        m_urlHintLabel->setText(localized("套用後可新增 URL 綁定"));
    m_footerNote->setText(localized("套用後可自由編輯所有設定"));
    m_applyButton->setText(localized("套用模板"));
    m_applyButton->updateGeometry();
}

void PresetPreviewView::applyLook()
{
    ModeSheetPage::applyLook();
    setTextColor(m_instructions, Theme::withOpacity(Theme::primary(palette()), instructionsOpacity));
    setTextColor(m_followNote, Theme::tertiary(palette()));
    setTextColor(m_footerNote, Theme::tertiary(palette()));
    for (QLabel* hint : {m_appHintLabel, m_urlHintLabel}) {
        if (hint)
            setTextColor(hint, Theme::quaternary(palette()));
    }
}

} // namespace vantu
