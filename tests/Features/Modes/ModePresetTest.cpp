// The built-in templates: their identities, their texts as the polish request receives them, the
// values a mode made from them takes, and their names in each interface language.
#include "Features/Modes/ModePreset.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Linux/DesktopEntryIndex.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using vantu::ModePreset;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kSpeechLanguage = QStringLiteral("speechLanguage");

class ModePresetTest : public testing::Test {
protected:
    void TearDown() override { vantu::UserDefaults::standard().remove(kSpeechLanguage); }

    static void setSpeechLanguage(const QString& code) { vantu::UserDefaults::standard().setString(kSpeechLanguage, code); }
};

TEST_F(ModePresetTest, CasesComeInGalleryOrderAndAreFoundOnlyByTheirExactRawValue)
{
    const QStringList rawValues = {u("formalEmail"), u("casualChat"), u("bulletNotes"), u("codeReview"),
                                   u("translateEnglish")};
    QStringList listed;
    for (const ModePreset& preset : ModePreset::allCases()) {
        listed << preset.rawValue();
        EXPECT_EQ(preset.id(), preset.rawValue());
        EXPECT_EQ(ModePreset::fromRawValue(preset.rawValue()), preset);
    }
    EXPECT_EQ(listed, rawValues);
    EXPECT_EQ(ModePreset::fromRawValue(u("codeReview")), ModePreset(ModePreset::codeReview));

    for (const char* text : {"CodeReview", "codereview", "CODEREVIEW", "code_review", "code-review", "code Review",
                             " codeReview", "codeReview ", ""}) {
        EXPECT_EQ(ModePreset::fromRawValue(u(text)), std::nullopt) << text;
    }
}

// The instructions go to the polish model as they stand: one line feed between lines, no carriage
// return, no line feed at the end, and the full-width punctuation the instructions themselves ask for.
TEST_F(ModePresetTest, InstructionsAreTheExactTexts)
{
    struct Case {
        ModePreset preset;
        QStringList lines;
        qsizetype length;
    };
    const Case cases[] = {
        {ModePreset::formalEmail, {
             u("商務信件格式。排版規則："),
             u("1. 招呼語獨立一行（如「Hi Marek，」），後面空一行"),
             u("2. 正文每個主題分段，段落間空一行"),
             u("3. 結尾敬語獨立一行（如「謝謝」「Best regards」）"),
             u("標點規則：中文使用全形標點（，。、；：「」），中英混排時英文單字前後加半形空格。"),
             u("語氣規則：「你」一律改為「您」。保留說話者原本的招呼語（Hi、Hello、嗨）不要替換。語句通順專業即可，不要改寫成公文體。")}, 199},
        {ModePreset::casualChat, {
             u("像跟好朋友傳訊息一樣的語氣。規則："),
             u("1. 簡短、隨性，一則訊息一個重點"),
             u("2. 句尾不加句號，用「～」「！」「？」「⋯」帶語氣"),
             u("3. 保留口語用詞（欸、啊、對啊、真假、也太），不要修成書面語"),
             u("4. 可以用疊字和語助詞讓語氣更親切自然（好喔～、超讚、謝啦）"),
             u("5. 語境適合時可加「哈哈」「XDD」，但不要每句都加"),
             u("6. 不需要邏輯嚴謹或文法正確，自然就好")}, 175},
        {ModePreset::bulletNotes, {
             u("整理成條列式筆記格式。每個重點一條，用簡潔的短句呈現，省略不必要的連接詞。")}, -1},
        {ModePreset::codeReview, {
             u("技術術語保留英文原文。程式碼相關的名詞用 backtick 包裹（如 `useState`、`async/await`）。語氣直接、精簡。")}, -1},
        {ModePreset::translateEnglish, {
             u("將內容翻譯為英文輸出。保持原意，使用自然流暢的英文表達。")}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset.rawValue().toStdString());
        const QString prompt = c.preset.prompt();
        EXPECT_EQ(prompt, c.lines.join(QLatin1Char('\n')));
        EXPECT_EQ(prompt.toUtf8(), c.lines.join(QLatin1Char('\n')).toUtf8());
        if (c.length >= 0) {
            EXPECT_EQ(prompt.size(), c.length);
        }
        EXPECT_FALSE(prompt.contains(QLatin1Char('\r')));
        EXPECT_FALSE(prompt.endsWith(QLatin1Char('\n')));
        for (const QChar halfWidth : QStringLiteral(",:;()!?~\"'")) {
            EXPECT_FALSE(prompt.contains(halfWidth)) << "half-width " << QString(halfWidth).toStdString();
        }
    }
    // The code words keep their grave accents.
    EXPECT_EQ(ModePreset(ModePreset::codeReview).prompt().count(QChar(0x60)), 4);
}

TEST_F(ModePresetTest, ModeValuesOfEachTemplate)
{
    using App = ModePreset::DefaultApp;
    struct Case {
        ModePreset preset;
        const char* iconName;
        std::optional<QString> outputLanguage;
        QList<App> apps;
        QStringList patterns;
    };
    const Case cases[] = {
        {ModePreset::formalEmail, "envelope", std::nullopt, {}, {u("mail.google.com")}},
        {ModePreset::casualChat, "bubble.left.and.bubble.right", std::nullopt,
         {{u("jp.naver.line.mac"), u("LINE")}, {u("net.whatsapp.WhatsApp"), u("WhatsApp")},
          {u("ru.keepcoder.Telegram"), u("Telegram")}, {u("org.telegram.desktop"), u("Telegram")}},
         {}},
        {ModePreset::bulletNotes, "list.bullet.rectangle", std::nullopt, {}, {}},
        {ModePreset::codeReview, "chevron.left.forwardslash.chevron.right", std::nullopt,
         {{u("dev.warp.Warp-Stable"), u("Warp")}, {u("com.googlecode.iterm2"), u("iTerm2")},
          {u("com.mitchellh.ghostty"), u("Ghostty")}, {u("dev.warp.Warp"), u("Warp")},
          {u("org.gnome.Terminal"), u("GNOME Terminal")},
          {u("org.kde.konsole"), u("Konsole")}, {u("debian-xterm"), u("XTerm")}, {u("debian-uxterm"), u("UXTerm")},
          {u("Alacritty"), u("Alacritty")}, {u("kitty"), u("kitty")},
          {u("org.wezfurlong.wezterm"), u("WezTerm")}, {u("com.gexperts.Tilix"), u("Tilix")}},
         {}},
        {ModePreset::translateEnglish, "globe", u("en-US"), {}, {u("reddit.com")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset.rawValue().toStdString());
        EXPECT_EQ(c.preset.iconName(), u(c.iconName));
        EXPECT_EQ(c.preset.outputLanguage(), c.outputLanguage);
        EXPECT_EQ(c.preset.defaultApps(), c.apps);
        EXPECT_EQ(c.preset.defaultURLPatterns(), c.patterns);
        for (const QString& pattern : c.preset.defaultURLPatterns()) {
            // A bare host: what a browser tab's address is matched against.
            EXPECT_EQ(pattern, pattern.toLower());
            EXPECT_FALSE(pattern.contains(QLatin1Char('/')) || pattern.contains(QLatin1Char(':')) || pattern.contains(QLatin1Char(' ')));
        }
    }
}

// The Linux identifiers the templates bind are what the frontmost-application lookup names those
// applications' windows: a window started from the desktop file, and one started from a shell and
// known only by its window class. Each desktop file holds the keys its Debian package (or, for the
// applications Debian 12 does not package, upstream's) installs.
TEST_F(ModePresetTest, LinuxIdentifiersAreWhatTheFrontmostApplicationLookupNamesTheirWindows)
{
    struct Case {
        ModePreset preset;
        const char* file;            // the desktop file's name, its id with ".desktop"
        const char* keys;            // its Name and StartupWMClass
        const char* windowClass;     // WM_CLASS class and instance of its windows
        const char* instance;
    };
    const Case cases[] = {
        {ModePreset::casualChat, "org.telegram.desktop.desktop", "Name=Telegram Desktop\nStartupWMClass=TelegramDesktop\n",
         "TelegramDesktop", "telegram-desktop"},
        {ModePreset::codeReview, "org.gnome.Terminal.desktop", "Name=Terminal\nStartupWMClass=Gnome-terminal\n",
         "Gnome-terminal", "gnome-terminal-server"},
        {ModePreset::codeReview, "org.kde.konsole.desktop", "Name=Konsole\nStartupWMClass=konsole\n", "konsole", "konsole"},
        {ModePreset::codeReview, "debian-xterm.desktop", "Name=XTerm\nStartupWMClass=XTerm\n", "XTerm", "xterm"},
        {ModePreset::codeReview, "debian-uxterm.desktop", "Name=UXTerm\nStartupWMClass=UXTerm\n", "UXTerm", "uxterm"},
        {ModePreset::codeReview, "Alacritty.desktop", "Name=Alacritty\nStartupWMClass=Alacritty\n", "Alacritty", "Alacritty"},
        {ModePreset::codeReview, "kitty.desktop", "Name=kitty\n", "kitty", "kitty"},
        {ModePreset::codeReview, "com.gexperts.Tilix.desktop", "Name=Tilix\n", "Tilix", "tilix"},
        {ModePreset::codeReview, "org.wezfurlong.wezterm.desktop", "Name=WezTerm\nStartupWMClass=org.wezfurlong.wezterm\n",
         "org.wezfurlong.wezterm", "org.wezfurlong.wezterm"},
        {ModePreset::codeReview, "dev.warp.Warp.desktop", "Name=Warp\nStartupWMClass=dev.warp.Warp\n", "dev.warp.Warp",
         "dev.warp.Warp"},
        {ModePreset::codeReview, "com.mitchellh.ghostty.desktop", "Name=Ghostty\nStartupWMClass=com.mitchellh.ghostty\n",
         "com.mitchellh.ghostty", "ghostty"},
    };
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(u("home"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root.filePath(u("system"))));
    const QString folder = root.filePath(u("system/applications"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Case& c : cases) {
        QFile file(folder + u'/' + u(c.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Desktop Entry]\nType=Application\nExec=/bin/false\n") + c.keys);
    }
    vantu::DesktopEntryIndex index;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QStringList bound;
        for (const ModePreset::DefaultApp& app : c.preset.defaultApps())
            bound << app.bundleID;
        const auto fromLauncher = index.entryForFile(folder + u'/' + u(c.file));
        const auto fromWindow = index.entryForWindowClass(u(c.windowClass), u(c.instance));
        ASSERT_TRUE(fromLauncher && fromWindow);
        EXPECT_EQ(fromWindow->id, fromLauncher->id);
        EXPECT_TRUE(bound.contains(fromLauncher->id)) << fromLauncher->id.toStdString();
    }
    qputenv("XDG_DATA_HOME", savedHome);
    if (savedDirs.isNull())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", savedDirs);
}

// Looked up at every access: the gallery shows a new interface language at its next redraw.
TEST_F(ModePresetTest, NamesAndSubtitlesFollowTheInterfaceLanguageAtEachAccess)
{
    struct Case {
        const char* speechLanguage;
        ModePreset preset;
        const char* displayName;
        const char* subtitle;
    };
    const Case cases[] = {
        // Traditional Chinese has no catalogue: the keys are the texts.
        {"zh-TW", ModePreset::formalEmail, "正式郵件", "商務信件格式"},
        {"zh-TW", ModePreset::casualChat, "隨性聊天", "口語化輕鬆語氣"},
        {"zh-TW", ModePreset::bulletNotes, "條列筆記", "條列式重點整理"},
        {"zh-TW", ModePreset::codeReview, "Code Review", "技術術語保留原文"},
        {"zh-TW", ModePreset::translateEnglish, "翻譯為英文", "自然流暢英文翻譯"},
        {"en-US", ModePreset::formalEmail, "Formal Email", "Business letter format"},
        {"en-US", ModePreset::translateEnglish, "Translate to English", "Natural, fluent English translation"},
        {"zh-CN", ModePreset::casualChat, "随性聊天", "口语化轻松语气"},
        {"ja", ModePreset::bulletNotes, "箇条書きメモ", "要点を箇条書きで整理"},
        {"ko", ModePreset::codeReview, "코드 리뷰", "기술 용어는 원문 유지"},
        {"zh-TW", ModePreset::formalEmail, "正式郵件", "商務信件格式"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.speechLanguage) + " " + c.preset.rawValue().toStdString());
        setSpeechLanguage(u(c.speechLanguage));
        EXPECT_EQ(c.preset.displayName(), u(c.displayName));
        EXPECT_EQ(c.preset.subtitle(), u(c.subtitle));
    }
}

} // namespace
