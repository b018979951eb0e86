#include "Features/Modes/ModePreset.h"

#include "Localization/Localized.h"

namespace vantu {

namespace {

struct PresetFacts {
    ModePreset::Case value;
    const char* rawValue;
    const char* displayNameKey;
    const char* subtitleKey;
    const char* iconName;
};

// In gallery order; the keys are marked where they stand so that the catalogues collect them.
constexpr PresetFacts presets[] = {
    {ModePreset::formalEmail, "formalEmail", QT_TRID_NOOP("正式郵件"), QT_TRID_NOOP("商務信件格式"), "envelope"},
    {ModePreset::casualChat, "casualChat", QT_TRID_NOOP("隨性聊天"), QT_TRID_NOOP("口語化輕鬆語氣"),
     "bubble.left.and.bubble.right"},
    {ModePreset::bulletNotes, "bulletNotes", QT_TRID_NOOP("條列筆記"), QT_TRID_NOOP("條列式重點整理"),
     "list.bullet.rectangle"},
    {ModePreset::codeReview, "codeReview", QT_TRID_NOOP("Code Review"), QT_TRID_NOOP("技術術語保留原文"),
     "chevron.left.forwardslash.chevron.right"},
    {ModePreset::translateEnglish, "translateEnglish", QT_TRID_NOOP("翻譯為英文"), QT_TRID_NOOP("自然流暢英文翻譯"),
     "globe"},
};

const PresetFacts& factsOf(ModePreset::Case value)
{
    return presets[static_cast<int>(value)];
}

} // namespace

QList<ModePreset> ModePreset::allCases()
{
    QList<ModePreset> cases;
    for (const PresetFacts& facts : presets)
        cases.append(ModePreset(facts.value));
    return cases;
}

std::optional<ModePreset> ModePreset::fromRawValue(const QString& rawValue)
{
    for (const PresetFacts& facts : presets) {
        if (rawValue == QLatin1String(facts.rawValue))
            return ModePreset(facts.value);
    }
    return std::nullopt;
}

QString ModePreset::rawValue() const
{
    return QString::fromLatin1(factsOf(m_case).rawValue);
}

QString ModePreset::displayNameKey() const
{
    return QString::fromUtf8(factsOf(m_case).displayNameKey);
}

QString ModePreset::subtitleKey() const
{
    return QString::fromUtf8(factsOf(m_case).subtitleKey);
}

QString ModePreset::displayName() const
{
    return localized(displayNameKey());
}

QString ModePreset::subtitle() const
{
    return localized(subtitleKey());
}

QString ModePreset::iconName() const
{
    return QString::fromLatin1(factsOf(m_case).iconName);
}

// Sent as the mode's instructions to the polish request, so every character counts: lines are
// joined by a line feed, and the punctuation is the full-width form the polish model is told to use.
QString ModePreset::prompt() const
{
    switch (m_case) {
    case formalEmail:
        return QStringLiteral("商務信件格式。排版規則：\n"
                              "1. 招呼語獨立一行（如「Hi Marek，」），後面空一行\n"
                              "2. 正文每個主題分段，段落間空一行\n"
                              "3. 結尾敬語獨立一行（如「謝謝」「Best regards」）\n"
                              "標點規則：中文使用全形標點（，。、；：「」），中英混排時英文單字前後加半形空格。\n"
                              "語氣規則：「你」一律改為「您」。保留說話者原本的招呼語（Hi、Hello、嗨）不要替換。語句通順專業即可，不要改寫成公文體。");
    case casualChat:
        return QStringLiteral("像跟好朋友傳訊息一樣的語氣。規則：\n"
                              "1. 簡短、隨性，一則訊息一個重點\n"
                              "2. 句尾不加句號，用「～」「！」「？」「⋯」帶語氣\n"
                              "3. 保留口語用詞（欸、啊、對啊、真假、也太），不要修成書面語\n"
                              "4. 可以用疊字和語助詞讓語氣更親切自然（好喔～、超讚、謝啦）\n"
                              "5. 語境適合時可加「哈哈」「XDD」，但不要每句都加\n"
                              "6. 不需要邏輯嚴謹或文法正確，自然就好");
    case bulletNotes:
        return QStringLiteral("整理成條列式筆記格式。每個重點一條，用簡潔的短句呈現，省略不必要的連接詞。");
    case codeReview:
        return QStringLiteral("技術術語保留英文原文。程式碼相關的名詞用 backtick 包裹（如 `useState`、`async/await`）。語氣直接、精簡。");
    case translateEnglish:
        return QStringLiteral("將內容翻譯為英文輸出。保持原意，使用自然流暢的英文表達。");
    }
    return {};
}

std::optional<QString> ModePreset::outputLanguage() const
{
    if (m_case == translateEnglish)
        return QStringLiteral("en-US");
    return std::nullopt;
}

// First the identifiers of the account's other machines, kept so that a mode made there matches
// there and one made here still matches on them (modes sync with their bindings); then the Linux
// builds of the same applications, as the frontmost-application lookup names them: the id of the
// desktop file their packages install, which the lookup also finds for a window started without it
// (by the file's StartupWMClass or its id). WhatsApp and LINE have no Linux client of their own, so
// nothing is added for them.
QList<ModePreset::DefaultApp> ModePreset::defaultApps() const
{
    switch (m_case) {
    case casualChat:
        return {{QStringLiteral("jp.naver.line.mac"), QStringLiteral("LINE")},
                {QStringLiteral("net.whatsapp.WhatsApp"), QStringLiteral("WhatsApp")},
                {QStringLiteral("ru.keepcoder.Telegram"), QStringLiteral("Telegram")},
                {QStringLiteral("org.telegram.desktop"), QStringLiteral("Telegram")}};
    case codeReview:
        return {{QStringLiteral("dev.warp.Warp-Stable"), QStringLiteral("Warp")},
                {QStringLiteral("com.googlecode.iterm2"), QStringLiteral("iTerm2")},
                {QStringLiteral("com.mitchellh.ghostty"), QStringLiteral("Ghostty")},
                {QStringLiteral("dev.warp.Warp"), QStringLiteral("Warp")},
                {QStringLiteral("org.gnome.Terminal"), QStringLiteral("GNOME Terminal")},
                {QStringLiteral("org.kde.konsole"), QStringLiteral("Konsole")},
                {QStringLiteral("debian-xterm"), QStringLiteral("XTerm")},
                {QStringLiteral("debian-uxterm"), QStringLiteral("UXTerm")},
                {QStringLiteral("Alacritty"), QStringLiteral("Alacritty")},
                {QStringLiteral("kitty"), QStringLiteral("kitty")},
                {QStringLiteral("org.wezfurlong.wezterm"), QStringLiteral("WezTerm")},
                {QStringLiteral("com.gexperts.Tilix"), QStringLiteral("Tilix")}};
    case formalEmail:
    case bulletNotes:
    case translateEnglish:
        break;
    }
    return {};
}

QStringList ModePreset::defaultURLPatterns() const
{
    switch (m_case) {
    case formalEmail:
        return {QStringLiteral("mail.google.com")};
    case translateEnglish:
        return {QStringLiteral("reddit.com")};
    case casualChat:
    case bulletNotes:
    case codeReview:
        break;
    }
    return {};
}

} // namespace vantu
