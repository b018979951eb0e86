// Walks the settings table against the sources: every settings call in src/ names its key through
// SettingsKeys, never as text of its own, and every key of the table is read somewhere.

#include "Foundation/SettingsKeys.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace SettingsKeys = vantu::SettingsKeys;

namespace {

// A key spelled as text at a settings call.
struct SpelledKey {
    int line = 0;
    QString key;

    bool operator==(const SpelledKey&) const = default;
};

void PrintTo(const SpelledKey& use, std::ostream* os)
{
    *os << "line " << use.line << " \"" << use.key.toStdString() << '"';
}

// The text with comments blanked (line breaks kept, so line numbers stay right); string and
// character literals are left alone, "//" inside them included.
QString withoutComments(const QString& text)
{
    QString out = text;
    enum { code, lineComment, blockComment, string, character } state = code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
        case code:
            if (c == u'/' && next == u'/') {
                state = lineComment;
            } else if (c == u'/' && next == u'*') {
                state = blockComment;
            } else if (c == u'"' && i > 0 && out[i - 1] == u'R') {
                // A raw string: R"delimiter( ... )delimiter" may hold quotes and slashes.
                const qsizetype open = out.indexOf(u'(', i);
                const QString end = u')' + out.mid(i + 1, open - i - 1) + u'"';
                const qsizetype close = open < 0 ? -1 : out.indexOf(end, open);
                i = close < 0 ? out.size() : close + end.size() - 1;
            } else if (c == u'"') {
                state = string;
            } else if (c == u'\'' && !(i > 0 && out[i - 1].isDigit())) { // not a digit separator
                state = character;
            }
            if (state == lineComment || state == blockComment) {
                out[i] = u' ';
                out[i + 1] = u' ';
                ++i;
            }
            break;
        case lineComment:
            if (c == u'\n')
                state = code;
            else
                out[i] = u' ';
            break;
        case blockComment:
            if (c == u'*' && next == u'/') {
                out[i] = u' ';
                out[i + 1] = u' ';
                ++i;
                state = code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        case string:
        case character:
            if (c == u'\\')
                ++i;
            else if ((state == string && c == u'"') || (state == character && c == u'\''))
                state = code;
            break;
        }
    }
    return out;
}

// The first argument of the call whose "(" is just before `start`.
QString firstArgument(const QString& text, qsizetype start)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"')
            inString = true;
        else if (c == u'(' || c == u'{')
            ++depth;
        else if ((c == u')' || c == u'}') && depth > 0)
            --depth;
        else if ((c == u')' || c == u',') && depth == 0)
            return text.mid(start, i - start).trimmed();
    }
    return text.mid(start).trimmed();
}

// The text an identifier is defined with in `text` ("const QString fooKey = QStringLiteral("x")",
// "const QString Class::fooKey{u"x"}"), if it is defined with one.
std::optional<QString> literalDefinition(const QString& text, const QString& identifier)
{
    const QRegularExpression definition(QStringLiteral(R"re(\b%1\s*(?:=|\{)\s*(?:[\w:]+\s*\(\s*)?u?"([^"]*)")re")
                                            .arg(QRegularExpression::escape(identifier)));
    const QRegularExpressionMatch match = definition.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

// Every key spelled as text at a call on the settings store in `source`: a literal argument, or a
// constant defined with a literal in `source` or `companion` (the class's header). The store is
// UserDefaults::standard() or a variable or member declared as a UserDefaults.
QList<SpelledKey> spelledKeys(const QString& source, const QString& companion = {})
{
    const QString text = withoutComments(source);
    const QString companionText = withoutComments(companion);

    QStringList receivers{QStringLiteral(R"(UserDefaults::standard\(\))")};
    const QRegularExpression declaration(QStringLiteral(R"(\bUserDefaults\s*(?:const\s*)?[&*]?\s*(\w+)\s*[;,)={(])"));
    for (const QString* declared : {&text, &companionText}) {
        for (const QRegularExpressionMatch& match : declaration.globalMatch(*declared)) {
            if (match.captured(1) != QLatin1String("const"))
                receivers.append(QStringLiteral(R"(\b%1\b)").arg(match.captured(1)));
        }
    }
    const QRegularExpression call(
        QStringLiteral(R"((?:%1)\s*(?:\.|->)\s*(?:object|hasStoredValue|boolForKey|integerForKey|floatForKey|doubleForKey|)"
                       R"(stringForKey|dataForKey|arrayForKey|dictionaryForKey|set|setBool|setInteger|setFloat|)"
                       R"(setDouble|setString|setData|remove)\s*\()")
            .arg(receivers.join(u'|')));

    QList<SpelledKey> found;
    for (const QRegularExpressionMatch& match : call.globalMatch(text)) {
        const QString argument = firstArgument(text, match.capturedEnd());
        std::optional<QString> key;
        static const QRegularExpression literal(QStringLiteral(R"re(u?"([^"]*)")re"));
        static const QRegularExpression identifier(QStringLiteral(R"(^(?:\w+::)*(\w+)$)"));
        if (const QRegularExpressionMatch spelled = literal.match(argument); spelled.hasMatch()) {
            key = spelled.captured(1);
        } else if (const QRegularExpressionMatch name = identifier.match(argument); name.hasMatch()) {
            key = literalDefinition(text, name.captured(1));
            if (!key)
                key = literalDefinition(companionText, name.captured(1));
        }
        if (key)
            found.append({int(text.left(match.capturedStart()).count(u'\n')) + 1, *key});
    }
    return found;
}

QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

struct SourceFile {
    QString relativePath; // to src/
    QString text;
    QString companion; // the header of a .cpp
};

QList<SourceFile> sources()
{
    const QDir root(QStringLiteral(VANTU_SOURCE_DIR));
    QList<SourceFile> files;
    QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        if (relative.startsWith(QLatin1String("Foundation/SettingsKeys.")) || relative.startsWith(QLatin1String("Foundation/UserDefaults.")))
            continue;
        QString companion;
        if (path.endsWith(QLatin1String(".cpp")))
            companion = readAll(path.chopped(4) + QStringLiteral(".h"));
        files.append({relative, readAll(path), companion});
    }
    return files;
}

QSet<QString> tableKeys()
{
    QSet<QString> keys;
    for (const SettingsKeys::Description& entry : SettingsKeys::all())
        keys.insert(QString::fromLatin1(entry.name));
    return keys;
}

} // namespace

TEST(SettingsKeysSource, FindsKeysSpelledAtSettingsCalls)
{
    const QString header = QStringLiteral(R"(
class Owner {
    UserDefaults& m_store;
};
)");
    const QString source = QStringLiteral(R"cpp(
const QString fooKey = QStringLiteral("fromConstant");
const QString Owner::barKey{u"fromMember"};
void f(const UserDefaults& local, Other& other)
{
    UserDefaults::standard().boolForKey(QStringLiteral("direct"));
    m_store.setString(fooKey, QStringLiteral("value, \"quoted\""));
    local.object(Owner::barKey);
    m_store->remove(QLatin1String("latin"));
    UserDefaults::standard()
        .integerForKey("split")
        ;
    m_store.set(SettingsKeys::speechLanguage.key(), QStringLiteral("ignored"));
    SettingsKeys::saveAudioRecording.value(local);
    other.remove(QStringLiteral("notSettings"));
    m_store.boolForKey(parameterKey);
    // local.boolForKey(QStringLiteral("inLineComment"));
    /* m_store.remove("inBlockComment"); */
    log(QStringLiteral("https://example.org//path"), local.stringForKey(QStringLiteral("afterURL")));
    const char* pattern = R"x(" // ")x"; UserDefaults::standard().remove(QStringLiteral("afterRawString"));
}
)cpp");
    const QList<SpelledKey> expected{{6, QStringLiteral("direct")}, {7, QStringLiteral("fromConstant")},
                                     {8, QStringLiteral("fromMember")}, {9, QStringLiteral("latin")},
                                     {10, QStringLiteral("split")},     {19, QStringLiteral("afterURL")},
                                     {20, QStringLiteral("afterRawString")}};
    EXPECT_EQ(spelledKeys(source, header), expected);
}

TEST(SettingsKeysSource, EverySettingsCallInSourcesNamesItsKeyThroughTheTable)
{
    const QList<SourceFile> files = sources();
    ASSERT_TRUE(std::any_of(files.cbegin(), files.cend(),
                            [](const SourceFile& f) { return f.relativePath == QLatin1String("Audio/SystemVolume.cpp"); }))
        << "no sources under " << VANTU_SOURCE_DIR;
    const QSet<QString> keys = tableKeys();

    for (const SourceFile& file : files) {
        const QList<SpelledKey> spelled = spelledKeys(file.text, file.companion);
        for (const SpelledKey& use : spelled) {
            ADD_FAILURE() << file.relativePath.toStdString() << ':' << use.line << " spells the key \""
                          << use.key.toStdString() << "\"; read it through SettingsKeys"
                          << (keys.contains(use.key) ? "" : " (add it to the table first)");
        }
    }
}

TEST(SettingsKeysSource, EveryKeyOfTheTableIsUsedOrRegistered)
{
    const QList<SourceFile> files = sources();
    QString allText;
    for (const SourceFile& file : files)
        allText += withoutComments(file.text);
    for (const SettingsKeys::Description& entry : SettingsKeys::all()) {
        const QRegularExpression use(
            QStringLiteral(R"(\b%1\s*\.\s*(?:value|optionalValue|set|remove|hasValue|hasStoredValue|key)\s*\()")
                .arg(QLatin1String(entry.identifier)));
        const bool used = use.match(allText).hasMatch();
        EXPECT_TRUE(used || entry.registeredAtLaunch)
            << "nothing reads or writes \"" << entry.name << "\": drop it from the table";
    }
}

TEST(SettingsKeysSource, TableNamesEachKeyOnce)
{
    QSet<QString> names;
    QSet<QString> identifiers;
    for (const SettingsKeys::Description& entry : SettingsKeys::all()) {
        EXPECT_FALSE(names.contains(QLatin1String(entry.name))) << entry.name;
        EXPECT_FALSE(identifiers.contains(QLatin1String(entry.identifier))) << entry.identifier;
        names.insert(QLatin1String(entry.name));
        identifiers.insert(QLatin1String(entry.identifier));
    }
}
