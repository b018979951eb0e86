// The indicator's mode menu as the orchestrator serves it (the list, a mode picked by hand, the way
// back to automatic matching) and the microphone label during a recording.
#include "Orchestrator/OrchestratorTestSupport.h"

#include "Models/DictationRecord.h"

#include <QSignalSpy>

using namespace std::chrono_literals;
using namespace vantu;
using namespace vantu::test;

namespace {

using Kind = RecordingState::Kind;
using ReasonKind = ModeResolver::MatchReason::Kind;

const QString mailApp = QStringLiteral("org.example.Mail");
const QString notesApp = QStringLiteral("org.example.Notes");
const QString plainApp = QStringLiteral("org.example.Plain"); // bound to no mode

class OrchestratorModeMenuTest : public OrchestratorTestBase {
protected:
    void SetUp() override
    {
        OrchestratorTestBase::SetUp();
        prepareReadyToDictate();
    }

    // "Mail" bound to the mail application, "Notes" to the notes application; no default mode.
    void addBoundModes()
    {
        mail = addMode({QStringLiteral("Mail"), 0, true, false, {mailApp}});
        notes = addMode({QStringLiteral("Notes"), 1, true, false, {notesApp}});
    }

    void startIn(const QString& bundleID)
    {
        setFrontmostApp(bundleID, bundleID.section(u'.', -1));
        startDictation();
        ASSERT_TRUE(state().is(Kind::recording));
    }
    void finishDictation()
    {
        stopDictationAfter(1s);
        ASSERT_TRUE(waitForIdle());
    }

    // "<mode name>/<reason>", or "none".
    QString resolved() const
    {
        const auto result = orchestrator->resolvedMode();
        if (!result)
            return QStringLiteral("none");
        static const char* const kinds[] = {"urlAndAppBinding", "urlBinding", "appBinding", "defaultMode"};
        return result->mode->name() + u'/' + QString::fromLatin1(kinds[int(result->matchReason.kind)]);
    }

    // The panel's hooks, as the indicator calls them.
    void pickInMenu(const std::shared_ptr<DictationMode>& mode)
    {
        panel->onModeSelected(mode);
        settle();
    }
    void backToAutomatic()
    {
        panel->onAutoModeRequested();
        settle();
    }

    std::shared_ptr<DictationMode> mail;
    std::shared_ptr<DictationMode> notes;
};

QStringList names(const QList<std::shared_ptr<DictationMode>>& modes)
{
    QStringList result;
    for (const auto& mode : modes)
        result << mode->name();
    return result;
}

} // namespace

TEST_F(OrchestratorModeMenuTest, TheMenuListsTheEnabledModesInStableSortOrder)
{
    addMode(QStringLiteral("A"), 2);
    addMode(QStringLiteral("B"), 1, false);
    addMode(QStringLiteral("C"), 1);
    addMode(QStringLiteral("D"), 0);
    addMode(QStringLiteral("E"), 1);
    addMode(QStringLiteral("F"), -1, false);

    const QStringList expected{QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("A")};
    EXPECT_EQ(names(orchestrator->availableModes()), expected);
    ASSERT_TRUE(bool(panel->modeListProvider));
    EXPECT_EQ(names(panel->modeListProvider()), expected);

    // Asked afresh each time the menu is built.
    addMode(QStringLiteral("G"), -5);
    EXPECT_EQ(names(panel->modeListProvider()).value(0), QStringLiteral("G"));
}

TEST_F(OrchestratorModeMenuTest, WithoutAModelContextTheMenuIsEmptyAndOnlyAHandPickedModeApplies)
{
    addBoundModes();
    buildOrchestrator(false);
    EXPECT_TRUE(orchestrator->availableModes().isEmpty());
    EXPECT_TRUE(panel->modeListProvider().isEmpty());

    startIn(mailApp);
    EXPECT_EQ(resolved(), QStringLiteral("none"));
    finishDictation();

    orchestrator->applyManualOverride(notes);
    startIn(mailApp);
    EXPECT_EQ(resolved(), QStringLiteral("Notes/defaultMode"));
}

TEST_F(OrchestratorModeMenuTest, AHandPickedModeAppliesNowAndToTheNextDictationsAnywhere)
{
    addBoundModes();
    startIn(mailApp);
    EXPECT_EQ(resolved(), QStringLiteral("Mail/appBinding"));
    EXPECT_FALSE(panel->model.modeIsManualOverride);
    panel->model.events.clear();
    QSignalSpy changes(orchestrator.get(), &RecordingOrchestrator::stateChanged);

    pickInMenu(notes);
    EXPECT_EQ(resolved(), QStringLiteral("Notes/defaultMode"));
    EXPECT_EQ(orchestrator->manualOverrideMode(), notes);
    EXPECT_TRUE(panel->model.modeIsManualOverride);
    EXPECT_EQ(panel->model.modeName, std::optional<QString>(QStringLiteral("Notes")));
    EXPECT_EQ(panel->model.events, (QStringList{QStringLiteral("modeName:Notes"), QStringLiteral("revealMode:pinned")}));
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Manual mode override applied: Notes")));
    EXPECT_TRUE(state().is(Kind::recording));
    EXPECT_EQ(changes.count(), 0);
    finishDictation();

    // The next dictations, in other applications, still use it and show it as picked by hand.
    for (const QString& app : {mailApp, plainApp}) {
        SCOPED_TRACE(app.toStdString());
        panel->calls.clear();
        startIn(app);
        EXPECT_EQ(resolved(), QStringLiteral("Notes/defaultMode"));
        EXPECT_TRUE(panel->model.modeIsManualOverride);
        EXPECT_EQ(panel->calls.value(0), QStringLiteral("updateState:recording:Notes"));
        finishDictation();
    }
}

TEST_F(OrchestratorModeMenuTest, TheModeLabelIsPinnedUnlessTheSettingIsFalse)
{
    addBoundModes();
    struct Case {
        const char* name;
        QVariant setting; // invalid: not set
        bool pinned;
    };
    const Case cases[] = {
        {"not set", QVariant(), true},
        {"true", QVariant(true), true},
        {"false", QVariant(false), false},
        {"the string \"false\"", QVariant(QStringLiteral("false")), true},
        {"the number 0", QVariant::fromValue<qint64>(0), true},
        {"the number 0.0", QVariant(0.0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().set(QStringLiteral("showIndicatorModeLabel"), c.setting);
        panel->model.events.clear();
        orchestrator->applyManualOverride(notes);
        EXPECT_EQ(panel->model.events.filter(QStringLiteral("revealMode")),
                  QStringList{c.pinned ? QStringLiteral("revealMode:pinned") : QStringLiteral("revealMode")});
    }
}

TEST_F(OrchestratorModeMenuTest, BackToAutomaticResolvesAgainOnlyWhileRecording)
{
    addBoundModes();
    struct Case {
        const char* name;
        std::optional<QString> app; // the frontmost application of the dictation; absent: none found
        bool recording;
        QString resolvedAfter;
        QStringList modeNameWrites;
        QString nextDictation; // resolved by the next start in the mail application
    };
    const Case cases[] = {
        {"recording in a bound application", mailApp, true, QStringLiteral("Mail/appBinding"), {QStringLiteral("modeName:Mail")},
         QStringLiteral("Mail/appBinding")},
        {"recording where nothing matches", plainApp, true, QStringLiteral("none"), {QStringLiteral("modeName:<none>")},
         QStringLiteral("Mail/appBinding")},
        {"recording without an application", std::nullopt, true, QStringLiteral("Notes/defaultMode"), {},
         QStringLiteral("Mail/appBinding")},
        // Picking while idle set the mode; going back to automatic leaves it until the next start.
        {"idle", std::nullopt, false, QStringLiteral("Notes/defaultMode"), {}, QStringLiteral("Mail/appBinding")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        orchestrator->applyManualOverride(notes);
        if (c.recording) {
            if (c.app)
                setFrontmostApp(*c.app, QStringLiteral("App"));
            else
                clearFrontmostApp();
            startDictation();
            ASSERT_TRUE(state().is(Kind::recording));
            ASSERT_EQ(resolved(), QStringLiteral("Notes/defaultMode"));
        }
        panel->model.events.clear();
        log.clear();
        QSignalSpy changes(orchestrator.get(), &RecordingOrchestrator::stateChanged);

        backToAutomatic();
        EXPECT_FALSE(orchestrator->manualOverrideMode());
        EXPECT_EQ(resolved(), c.resolvedAfter);
        EXPECT_EQ(panel->model.events.filter(QStringLiteral("modeName:")), c.modeNameWrites);
        EXPECT_FALSE(panel->model.modeIsManualOverride);
        EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Manual mode override cleared, back to auto-resolve")));
        EXPECT_EQ(changes.count(), 0);
        if (c.recording)
            finishDictation();

        startIn(mailApp);
        EXPECT_EQ(resolved(), c.nextDictation);
        EXPECT_FALSE(panel->model.modeIsManualOverride);
        finishDictation();
    }
}

TEST_F(OrchestratorModeMenuTest, AHandPickedModeThatIsGoneFallsBackToAutomatic)
{
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<DictationMode>&)> takeAway;
    };
    const Case cases[] = {
        {"deleted", [this](const std::shared_ptr<DictationMode>& mode) { removeMode(mode); }},
        {"disabled",
         [this](const std::shared_ptr<DictationMode>& mode) {
             mode->setIsEnabled(false);
             context().save();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context().removeAll<DictationMode>();
        context().save();
        addBoundModes();
        buildOrchestrator(true);
        orchestrator->applyManualOverride(notes);

        c.takeAway(notes);
        panel->calls.clear();
        startIn(mailApp);
        EXPECT_EQ(resolved(), QStringLiteral("Mail/appBinding"));
        EXPECT_FALSE(orchestrator->manualOverrideMode());
        EXPECT_FALSE(panel->model.modeIsManualOverride);
        // The automatic mode follows once the desktop has named the application.
        EXPECT_EQ(panel->model.modeName, std::optional<QString>(QStringLiteral("Mail")));
        finishDictation();
    }
}

TEST_F(OrchestratorModeMenuTest, AMicrophoneChangeWhileRecordingUpdatesTheIndicator)
{
    struct Case {
        const char* name;
        Kind during;
        std::optional<QString> shownName; // the label before the change
        bool shownBluetooth;
        std::optional<bool> pinSetting;   // "showIndicatorMicLabel"; absent: not set
        std::optional<QString> newName;   // absent: the device stays as it is
        AudioTransport transport;
        // Expected:
        std::optional<QString> nameAfter;
        bool bluetoothAfter;
        QStringList reveals;
        QString logLine; // empty: nothing logged
    };
    const QString builtIn = builtInMicrophoneName;
    const Case cases[] = {
        {"first change", Kind::recording, std::nullopt, false, std::nullopt, QStringLiteral("AirPods Pro"), AudioTransport::bluetooth,
         QStringLiteral("AirPods Pro"), true, {QStringLiteral("revealMic")}, QStringLiteral("Mic device changed: nil → AirPods Pro")},
        {"from the built-in microphone", Kind::recording, builtIn, true, false, QStringLiteral("USB Mic"), AudioTransport::external,
         QStringLiteral("USB Mic"), false, {QStringLiteral("revealMic")},
         QStringLiteral("Mic device changed: Built-in Microphone → USB Mic")},
        {"pinned label", Kind::recording, builtIn, false, true, QStringLiteral("Headset"), AudioTransport::bluetooth,
         QStringLiteral("Headset"), true, {QStringLiteral("revealMic:pinned")},
         QStringLiteral("Mic device changed: Built-in Microphone → Headset")},
        // A source the sound server makes (remap, echo cancellation) raises no Bluetooth warning.
        {"a server-made source", Kind::recording, builtIn, true, std::nullopt, QStringLiteral("Office BT Mic"),
         AudioTransport::aggregate, QStringLiteral("Office BT Mic"), false, {QStringLiteral("revealMic")},
         QStringLiteral("Mic device changed: Built-in Microphone → Office BT Mic")},
        {"a device without a name", Kind::recording, builtIn, false, std::nullopt, QString(), AudioTransport::external,
         QStringLiteral("Unknown"), false, {QStringLiteral("revealMic")},
         QStringLiteral("Mic device changed: Built-in Microphone → Unknown")},
        {"same name", Kind::recording, builtIn, true, std::nullopt, std::nullopt, AudioTransport::builtIn, builtIn, true, {}, QString()},
        {"idle", Kind::idle, std::nullopt, false, std::nullopt, QStringLiteral("AirPods Pro"), AudioTransport::bluetooth,
         std::nullopt, false, {}, QString()},
        {"processing", Kind::processing, builtIn, false, std::nullopt, QStringLiteral("AirPods Pro"), AudioTransport::bluetooth,
         builtIn, false, {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audioHardware.setDevices({{builtInMicrophone, QStringLiteral("builtin-uid"), builtInMicrophoneName, true, AudioTransport::builtIn}});
        audioHardware.setDefaultInputDeviceId(builtInMicrophone);
        if (c.pinSetting)
            UserDefaults::standard().setBool(QStringLiteral("showIndicatorMicLabel"), *c.pinSetting);
        else
            UserDefaults::standard().remove(QStringLiteral("showIndicatorMicLabel"));
        buildOrchestrator(true);
        if (c.during != Kind::idle)
            startDictation();
        if (c.during == Kind::processing) {
            recorder->holdEncoding();
            stopDictationAfter(1s);
        }
        ASSERT_TRUE(state().is(c.during));
        panel->model.setMicrophoneName(c.shownName);
        panel->model.setIsBluetoothMicrophone(c.shownBluetooth);
        panel->model.events.clear();
        log.clear();

        if (c.newName)
            changeMicrophone(7, *c.newName, c.transport);
        else
            NotificationCenter::defaultCenter().post(AudioDeviceManager::devicesDidChangeNotification);
        settle();

        EXPECT_EQ(panel->model.microphoneName(), c.nameAfter);
        EXPECT_EQ(panel->model.isBluetoothMicrophone, c.bluetoothAfter);
        EXPECT_EQ(panel->model.events.filter(QStringLiteral("revealMic")), c.reveals);
        const QStringList changes = orchestratorLog().filter(QStringLiteral("Mic device changed"));
        EXPECT_EQ(changes, c.logLine.isEmpty() ? QStringList() : QStringList{c.logLine});
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(orchestratorLogged(QtInfoMsg, c.logLine));
        }
        EXPECT_TRUE(state().is(c.during));
        recorder->releaseEncoding();
        orchestrator->cancel();
        ASSERT_TRUE(waitForIdle());
    }
}

TEST_F(OrchestratorModeMenuTest, TheModeOfTheStopIsTheOneItsProcessingUses)
{
    mail = addMode({QStringLiteral("Mail"), 0, true, false, {mailApp}, {}, QStringLiteral("en-GB"), QStringLiteral("Be formal.")});
    notes = addMode({QStringLiteral("Notes"), 1, true, false, {notesApp}, {}, QStringLiteral("ja-JP"), QStringLiteral("Keep it short.")});
    struct Case {
        const char* name;
        bool deleteDuringProcessing;
    };
    for (const Case& c : {Case{"picked during the recording", false}, Case{"then deleted during the processing", true}}) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        recorder->setOutcome(AudioEncodeOutcome::success({QByteArray("OggS stt"), QByteArray("OggS audio")}));
        startIn(mailApp);
        ASSERT_EQ(resolved(), QStringLiteral("Mail/appBinding"));
        pickInMenu(notes);
        log.clear();
        service.clearRequests();

        recorder->holdEncoding();
        stopDictationAfter(1s);
        ASSERT_TRUE(waitUntil([this] { return recorder->encodings() > 0; }));
        if (c.deleteDuringProcessing)
            removeMode(notes);
        recorder->releaseEncoding();
        ASSERT_TRUE(waitForProcessingEnd());

        const QStringList params = orchestratorLog().filter(QStringLiteral("Mode params"));
        ASSERT_EQ(params.size(), 1) << orchestratorLog().join(u'\n').toStdString();
        EXPECT_TRUE(params.first().startsWith(QStringLiteral("Mode params — name: Notes | locale: ja-JP | sttLang: ja")))
            << params.first().toStdString();
        const auto records = context().fetch<DictationRecord>();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first()->modeName(), std::optional<QString>(QStringLiteral("Notes")));
        context().removeAll<DictationRecord>();
        context().save();
        orchestrator->cancel();
        panel->closePrompt();
        settle();
    }
}
