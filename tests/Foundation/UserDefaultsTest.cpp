#include "Foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using vantu::UserDefaults;

namespace {

const char* kChildFileVariable = "VANTU_TEST_CHILD_SETTINGS";

QVariantMap nestedDictionary()
{
    return QVariantMap{
        {QStringLiteral("count"), QVariant::fromValue<qint64>(3)},
        {QStringLiteral("inner"), QVariantMap{{QStringLiteral("name"), QStringLiteral("技術")}}},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), true, 2.5}},
    };
}

void writeEveryType(UserDefaults& defaults)
{
    defaults.setBool(QStringLiteral("bool"), true);
    defaults.setInteger(QStringLiteral("integer"), 9007199254740993LL);
    defaults.setFloat(QStringLiteral("float"), 0.4f);
    defaults.setDouble(QStringLiteral("double"), 0.1);
    defaults.setString(QStringLiteral("string"), QStringLiteral("繁體 text"));
    defaults.setData(QStringLiteral("data"), QByteArray("\x00\x01\xff", 3));
    defaults.set(QStringLiteral("dictionary"), nestedDictionary());
    defaults.set(QStringLiteral("numberDictionary"), QVariantMap{{QStringLiteral("k"), 1}});
    defaults.set(QStringLiteral("stringDictionary"), QVariantMap{{QStringLiteral("k"), QStringLiteral("1")}});
}

} // namespace

// Runs only as the child process of TypesSurviveAFreshProcess.
TEST(UserDefaultsChild, DISABLED_WritesEveryType)
{
    const QString path = qEnvironmentVariable(kChildFileVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "only run as a child process";
    UserDefaults defaults(path);
    writeEveryType(defaults);
    // No explicit flush: the write queued for the end of the event-loop turn and the one at
    // destruction must be enough.
}

TEST(UserDefaults, TypesSurviveAFreshProcess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFileVariable), path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=UserDefaultsChild.DISABLED_WritesEveryType"), QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    UserDefaults defaults(path);
    EXPECT_EQ(defaults.object(QStringLiteral("bool")).metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("bool")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("integer")), 9007199254740993LL);
    EXPECT_EQ(defaults.object(QStringLiteral("float")).metaType().id(), QMetaType::Float);
    EXPECT_EQ(defaults.floatForKey(QStringLiteral("float")), 0.4f);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("float")), double(0.4f));
    EXPECT_EQ(defaults.object(QStringLiteral("double")).metaType().id(), QMetaType::Double);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("double")), 0.1);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("string")), QStringLiteral("繁體 text"));
    EXPECT_EQ(defaults.dataForKey(QStringLiteral("data")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("dictionary")), nestedDictionary());

    const auto numbers = defaults.dictionaryForKey(QStringLiteral("numberDictionary"));
    const auto strings = defaults.dictionaryForKey(QStringLiteral("stringDictionary"));
    ASSERT_TRUE(numbers && strings);
    EXPECT_EQ(numbers->value(QStringLiteral("k")).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(strings->value(QStringLiteral("k")).metaType().id(), QMetaType::QString);

    // Owner read/write only; nothing for group or others (the mask leaves out Qt's "current user" bits).
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(UserDefaults, AbsentValuesAndTypeMismatches)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("s.json")));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("missing")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("missing")), 0);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("missing")), 0.0);
    EXPECT_FALSE(defaults.stringForKey(QStringLiteral("missing")));
    defaults.setInteger(QStringLiteral("n"), 5);
    EXPECT_FALSE(defaults.stringForKey(QStringLiteral("n")));
    EXPECT_FALSE(defaults.dictionaryForKey(QStringLiteral("n")));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("n")));
}

TEST(UserDefaults, RegisteredDefaultsAnswerButAreNeverWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.json"));
    {
        UserDefaults defaults(path);
        defaults.registerDefaults({{QStringLiteral("retentionDays"), 90},
                                   {QStringLiteral("soundEffectVolume"), QVariant::fromValue<float>(0.4f)}});
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("retentionDays")), 90);
        EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("retentionDays")));
        defaults.setString(QStringLiteral("other"), QStringLiteral("x"));
        ASSERT_TRUE(defaults.flush());
        defaults.setInteger(QStringLiteral("retentionDays"), 30);
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("retentionDays")), 30);
        defaults.remove(QStringLiteral("retentionDays"));
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("retentionDays")), 90);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    EXPECT_TRUE(contents.contains("other"));
    EXPECT_FALSE(contents.contains("retentionDays"));
    EXPECT_FALSE(contents.contains("soundEffectVolume"));
}

TEST(UserDefaults, CorruptFileIsSetAsideAndReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.json"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"values\": {\"a\": {\"bool\": tru");
    }
    static QStringList warnings;
    warnings.clear();
    auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtWarningMsg)
            warnings << msg;
    });
    UserDefaults defaults(path);
    qInstallMessageHandler(previous);

    defaults.registerDefaults({{QStringLiteral("a"), false}});
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("a")));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("moved aside")));

    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("s.json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"values\": {\"a\": {\"bool\": tru"));

    // The app goes on: a new write makes a fresh, readable file.
    defaults.setBool(QStringLiteral("a"), true);
    ASSERT_TRUE(defaults.flush());
    EXPECT_TRUE(UserDefaults(path).boolForKey(QStringLiteral("a")));
}

TEST(UserDefaults, EveryCorruptFileGetsASetAsideOfItsOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.json"));
    const QList<QByteArray> corruptions = {"{\"values\": {", "not json at all", "[1, 2, 3]"};
    for (const QByteArray& contents : corruptions) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(contents);
        }
        UserDefaults defaults(path);
        defaults.setBool(QStringLiteral("a"), true);
        ASSERT_TRUE(defaults.flush());
    }
    // Three corruptions within a second or two: three copies, each file's own bytes.
    QList<QByteArray> kept;
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("s.json.corrupt-*")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        kept << file.readAll();
    }
    std::sort(kept.begin(), kept.end());
    QList<QByteArray> expected = corruptions;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

TEST(UserDefaults, AFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    QTemporaryDir dir;
    // A name so long that no set-aside name fits beside it: the move fails, even for root.
    const QString path = dir.filePath(QString(240, QLatin1Char('s')) + QStringLiteral(".json"));
    const QByteArray contents = "{\"values\": {\"a\": {\"bool\": tru";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    UserDefaults defaults(path);
    defaults.setBool(QStringLiteral("a"), true);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("a")));  // the session goes on in memory
    EXPECT_FALSE(defaults.flush());
    EXPECT_EQ(defaults.writeCount(), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), contents);
}

TEST(UserDefaults, EntriesThisVersionCannotReadSurviveAWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.json"));
    const QByteArray original = R"({
        "format": 2,
        "values": {
            "known": {"string": "kept"},
            "unknownTag": {"url": "https://example.com/"},
            "hugeInteger": {"int": "99999999999999999999"},
            "hugeFloat": {"float": 1e300},
            "listWithAnUnknownItem": {"array": [{"bool": true}, {"set": [1]}]},
            "replacedLater": {"colour": "#fff"},
            "removedLater": {"colour": "#000"}
        },
        "somethingNew": true
    })";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    const QJsonObject before = QJsonDocument::fromJson(original).object().value(QStringLiteral("values")).toObject();
    {
        UserDefaults defaults(path);
        EXPECT_EQ(defaults.stringForKey(QStringLiteral("known")), QStringLiteral("kept"));
        EXPECT_FALSE(defaults.object(QStringLiteral("unknownTag")).isValid());
        EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("hugeInteger")));
        defaults.setInteger(QStringLiteral("written"), 1);
        ASSERT_TRUE(defaults.flush());
        defaults.setString(QStringLiteral("replacedLater"), QStringLiteral("red"));
        defaults.remove(QStringLiteral("removedLater"));
        ASSERT_TRUE(defaults.flush());
        EXPECT_EQ(defaults.writeCount(), 2);
    }

    // The newer file was copied aside once, byte for byte, before the first write.
    const QStringList copies = QDir(dir.path()).entryList({QStringLiteral("s.json.format2-*")});
    ASSERT_EQ(copies.size(), 1);
    QFile copy(dir.filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("values")).toObject();
    for (const char* key : {"unknownTag", "hugeInteger", "hugeFloat", "listWithAnUnknownItem"})
        EXPECT_EQ(values.value(QLatin1String(key)), before.value(QLatin1String(key))) << key;
    EXPECT_FALSE(values.contains(QStringLiteral("removedLater")));
    UserDefaults reread(path);
    EXPECT_EQ(reread.stringForKey(QStringLiteral("replacedLater")), QStringLiteral("red"));
    EXPECT_EQ(reread.stringForKey(QStringLiteral("known")), QStringLiteral("kept"));
    EXPECT_EQ(reread.integerForKey(QStringLiteral("written")), 1);
}

TEST(UserDefaults, BurstOfWritesInOneTurnCausesOneFileWrite)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("s.json")));
    for (int i = 0; i < 1000; ++i)
        defaults.setInteger(QStringLiteral("counter"), i);
    EXPECT_EQ(defaults.writeCount(), 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(defaults.writeCount(), 1);
    EXPECT_EQ(UserDefaults(defaults.filePath()).integerForKey(QStringLiteral("counter")), 999);
}

TEST(UserDefaults, ChangedFiresOnlyWhenTheValueChanges)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("s.json")));
    QSignalSpy spy(&defaults, &UserDefaults::changed);
    defaults.setString(QStringLiteral("k"), QStringLiteral("a"));
    defaults.setString(QStringLiteral("k"), QStringLiteral("a"));
    defaults.setDouble(QStringLiteral("d"), 1.0);
    defaults.setFloat(QStringLiteral("d"), 1.0f);  // another type is another value
    defaults.set(QStringLiteral("m"), QVariantMap{{QStringLiteral("x"), 1}});
    defaults.set(QStringLiteral("m"), QVariantMap{{QStringLiteral("x"), 1}});
    defaults.remove(QStringLiteral("k"));
    defaults.remove(QStringLiteral("k"));
    ASSERT_EQ(spy.count(), 5);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("k"));
    EXPECT_EQ(spy.at(4).at(0).toString(), QStringLiteral("k"));
}

TEST(UserDefaults, ReadsAndWritesFromOtherThreads)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("s.json")));
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop)
            (void)defaults.integerForKey(QStringLiteral("n"));
    });
    std::thread writer([&] {
        for (int i = 1; i <= 2000; ++i)
            defaults.setInteger(QStringLiteral("n"), i);
    });
    writer.join();
    stop = true;
    reader.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(UserDefaults(defaults.filePath()).integerForKey(QStringLiteral("n")), 2000);
}

TEST(UserDefaults, StandardLivesInAPrivateConfigFolder)
{
    UserDefaults& standard = UserDefaults::standard();
    const QFileInfo folder(QFileInfo(standard.filePath()).absolutePath());
    EXPECT_TRUE(standard.filePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_TRUE(folder.absoluteFilePath().endsWith(QStringLiteral("/ai.vantu.app")));
    EXPECT_EQ(QFile::permissions(folder.absoluteFilePath()) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
