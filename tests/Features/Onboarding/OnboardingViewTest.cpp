// The first-run flow on fakes: its pages come from a factory of labelled test pages (the real
// welcome and sign-in pages for the pictures), the sign-in state runs on an in-memory keychain,
// Accessibility trust comes from the permission probe's fake, the practice manager records on the
// fake recorder and panel, and the poll runs on the test clock.
#include "Features/Onboarding/OnboardingView.h"

#include "Features/Onboarding/GlassButton.h"
#include "Features/Onboarding/OnboardingButton.h"
#include "Features/Onboarding/OnboardingColors.h"
#include "Features/Onboarding/OnboardingRecordingManager.h"
#include "Features/Onboarding/OnboardingStepDots.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/OrchestratorFakes.h"
#include "Support/Screenshot.h"
#include "Support/TaskOutcome.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <QAbstractAnimation>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vantu {

void PrintTo(OnboardingStep step, std::ostream* out)
{
    static const char* const names[] = {"welcome", "login", "hotkey", "practice", "completion"};
    *out << names[OnboardingSteps::rawValue(step)];
}

namespace {

using namespace std::chrono_literals;
using test::FakeDictationRecorder;
using test::FakeIndicatorPanel;

const char* const pageNames[] = {"welcome page", "sign-in page", "shortcut page", "practice page", "completion page"};

class OnboardingViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        qputenv("VANTU_API_BASE_URL", "http://service.invalid/base");
        AuthManager::setShared(&m_auth);
        PermissionProbe::setShared(&m_probe);
        OnboardingRecordingManager::Collaborators collaborators;
        collaborators.makePanel = [this]() -> std::unique_ptr<IndicatorPanel> {
            auto panel = std::make_unique<FakeIndicatorPanel>();
            m_panel = panel.get();
            return panel;
        };
        collaborators.recorder = m_recorder;
        collaborators.client = &m_client;
        collaborators.playSound = [](SoundEffectPlayer::Effect) {};
        collaborators.peakLevel = [] { return 0.0f; };
        m_practice = std::make_unique<OnboardingRecordingManager>(std::move(collaborators));
        NotificationCenter::defaultCenter().addObserver(
            NotificationNames::onboardingDidComplete, &m_observer, [this](const Notification&) { ++m_posts; });
    }

    void TearDown() override
    {
        m_host.reset();
        m_practice.reset();
        PermissionProbe::setShared(nullptr);
        AuthManager::setShared(nullptr);
        qunsetenv("VANTU_API_BASE_URL");
    }

    void signIn()
    {
        m_keychain.save(QStringLiteral("header.payload.signature"), KeychainManager::Key::jwtToken);
        m_keychain.save(QStringLiteral("mei.lin@example.com"), KeychainManager::Key::userEmail);
        m_auth.restoreSession();
        ASSERT_TRUE(m_auth.isAuthenticated());
    }

    // A flow resuming at `stored` (nothing stored when absent), in a window of the onboarding's
    // size that is shown when `shown`, whose pages are labels named after their step.
    OnboardingView& makeFlow(std::optional<qint64> stored, bool shown = true,
                             OnboardingView::StepFactory factory = {})
    {
        if (stored)
            SettingsKeys::onboardingCurrentStep.set(m_defaults, *stored);
        else
            SettingsKeys::onboardingCurrentStep.remove(m_defaults);
        OnboardingView::Neighbours neighbours;
        neighbours.makeStep = factory ? std::move(factory) : [this](OnboardingStep step, OnboardingRecordingManager& manager, QWidget* parent) -> QWidget* {
            EXPECT_EQ(&manager, m_practice.get());
            m_built << step;
            auto* page = new QLabel(QString::fromLatin1(pageNames[OnboardingSteps::rawValue(step)]), parent);
            page->setObjectName(QString::fromLatin1(pageNames[OnboardingSteps::rawValue(step)]));
            return page;
        };
        neighbours.defaults = &m_defaults;
        neighbours.practiceManager = m_practice.get();
        m_host = std::make_unique<QWidget>();
        m_host->resize(720, 520);
        auto* layout = new QVBoxLayout(m_host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_flow = new OnboardingView([this] { ++m_completions; }, neighbours);
        layout->addWidget(m_flow);
        if (shown)
            m_host->show();
        return *m_flow;
    }

    // The page on screen now, by its label.
    QString pageShown() const
    {
        auto* label = qobject_cast<QLabel*>(m_flow->stepWidget());
        return label ? label->text() : QString();
    }

    // Ends a slide under way, as its clock would.
    static void settle(OnboardingView& flow)
    {
        if (QAbstractAnimation* slide = flow.transition())
            slide->setCurrentTime(slide->totalDuration());
    }

    static void click(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    qint64 storedStep() const { return SettingsKeys::onboardingCurrentStep.value(m_defaults); }

    test::ScopedTestClock m_clock;
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("settings.json"))};
    FakeSecretStore m_secrets;
    KeychainManager m_keychain{m_secrets, QStringLiteral("ai.vantu.onboarding-flow-tests")};
    AuthManager m_auth{m_keychain, m_defaults};
    VantuAPIClient m_client{m_keychain};
    FakeUrlOpener m_opener;
    FakePermissionProbe m_probe;
    std::shared_ptr<FakeDictationRecorder> m_recorder = std::make_shared<FakeDictationRecorder>();
    FakeIndicatorPanel* m_panel = nullptr; // owned by the practice manager
    std::unique_ptr<OnboardingRecordingManager> m_practice;
    QObject m_observer;
    int m_posts = 0;
    int m_completions = 0;
    QList<OnboardingStep> m_built;
    std::unique_ptr<QWidget> m_host;
    OnboardingView* m_flow = nullptr; // owned by the host
};

TEST(OnboardingStepTest, RawValuesOutsideTheFiveStepsMakeNoStep)
{
    for (qint64 raw = 0; raw < 5; ++raw)
        EXPECT_EQ(OnboardingSteps::rawValue(*OnboardingSteps::fromRawValue(raw)), raw);
    for (qint64 raw : {qint64(-1), qint64(5), qint64(7), qint64(1) << 40})
        EXPECT_EQ(OnboardingSteps::fromRawValue(raw), std::nullopt) << raw;
}

TEST_F(OnboardingViewTest, ResumesOnTheStoredStepWithThatStepsChrome)
{
    signIn();
    m_probe.setAccessibilityTrusted(true);
    struct Case {
        const char* name;
        std::optional<qint64> stored;
        OnboardingStep opens;
        bool back;  // back button and dots
        bool skip;
        const char* title;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, OnboardingStep::welcome, false, false, "開始設定"},
        {"0", 0, OnboardingStep::welcome, false, false, "開始設定"},
        {"1", 1, OnboardingStep::login, true, false, "繼續"},
        {"2", 2, OnboardingStep::hotkey, true, false, "繼續"},
        {"3", 3, OnboardingStep::practice, true, true, "繼續"},
        {"4", 4, OnboardingStep::completion, false, false, "開始使用 Vantu"},
        {"5", 5, OnboardingStep::welcome, false, false, "開始設定"},
        {"7", 7, OnboardingStep::welcome, false, false, "開始設定"},
        {"-1", -1, OnboardingStep::welcome, false, false, "開始設定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_built.clear();
        OnboardingView& flow = makeFlow(c.stored);
        EXPECT_EQ(flow.currentStep(), c.opens);
        EXPECT_EQ(m_built, QList<OnboardingStep>{c.opens});
        EXPECT_EQ(pageShown(), QString::fromLatin1(pageNames[OnboardingSteps::rawValue(c.opens)]));

        EXPECT_EQ(flow.backButton()->isVisible(), c.back);
        EXPECT_EQ(flow.backButton()->isEnabled(), c.back);
        EXPECT_EQ(flow.progressDots()->isVisible(), c.back);
        EXPECT_EQ(flow.progressDots()->current(), c.opens);
        EXPECT_EQ(flow.skipButton()->isVisible(), c.skip);
        EXPECT_EQ(flow.skipButton()->isEnabled(), c.skip);
        EXPECT_EQ(flow.primaryButton()->text(), QString::fromUtf8(c.title));
        EXPECT_TRUE(flow.primaryButton()->isEnabled());
        // Hidden controls keep their place: the bar does not shift between pages.
        EXPECT_EQ(flow.backButton()->geometry(), QRect(20, 8 + (32 - 24) / 2, 24, 24));
        EXPECT_EQ(flow.skipButton()->geometry().right(), 720 - 20 - 1);
        EXPECT_EQ(flow.primaryButton()->geometry(),
                  QRect(24, 520 - 16 - 38, 720 - 2 * 24, 38));
        if (c.back) {
            const QPalette& palette = flow.progressDots()->palette();
            for (OnboardingStep step : OnboardingSteps::all)
                EXPECT_EQ(flow.progressDots()->dotColor(step),
                          step == c.opens ? OnboardingColors::grey(0.1) : OnboardingColors::grey(0.65))
                    << OnboardingSteps::rawValue(step) << (Theme::isDark(palette) ? " dark" : " light");
        }
        // Opening stores nothing: only a move does.
        EXPECT_EQ(SettingsKeys::onboardingCurrentStep.hasStoredValue(m_defaults), c.stored.has_value());
    }
}

TEST_F(OnboardingViewTest, TheSignInStepsButtonWaitsForTheSignIn)
{
    OnboardingView& flow = makeFlow(1);
    ASSERT_EQ(flow.currentStep(), OnboardingStep::login);
    GlassButton* button = flow.primaryButton();
    EXPECT_EQ(button->text(), QStringLiteral("繼續"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->labelColor(), OnboardingColors::grey(0.65)) << "the dim colour";
    click(button);
    EXPECT_EQ(flow.currentStep(), OnboardingStep::login);
    EXPECT_EQ(storedStep(), 1);

    // The browser sign-in completes elsewhere: the button comes alive by itself.
    signIn();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->labelColor(), OnboardingColors::grey(0.1));
    click(button);
    EXPECT_EQ(flow.currentStep(), OnboardingStep::hotkey);

    // Signed out again on the way back: the page waits once more.
    settle(flow);
    flow.navigate(OnboardingView::Edge::leading, [&] { flow.goBack(); });
    m_auth.signOut();
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(OnboardingViewTest, TheShortcutStepPollsTrustOnlyWhileItShowsWithoutIt)
{
    signIn();
    m_probe.setAccessibilityTrusted(false);
    OnboardingView& flow = makeFlow(1);
    EXPECT_FALSE(flow.isPollingAccessibility());

    click(flow.primaryButton());
    ASSERT_EQ(flow.currentStep(), OnboardingStep::hotkey);
    EXPECT_FALSE(flow.primaryButton()->isEnabled());
    EXPECT_TRUE(flow.isPollingAccessibility());
    m_clock->advance(OnboardingView::permissionPollInterval * 3);
    EXPECT_FALSE(flow.primaryButton()->isEnabled());

    // Back to the sign-in page: no poll; forward again without trust: polling again.
    flow.navigate(OnboardingView::Edge::leading, [&] { flow.goBack(); });
    EXPECT_FALSE(flow.isPollingAccessibility());
    click(flow.primaryButton());
    ASSERT_EQ(flow.currentStep(), OnboardingStep::hotkey);
    EXPECT_TRUE(flow.isPollingAccessibility());

    // Granted: the next tick reads it, the button enables and the poll ends.
    m_clock->advance(OnboardingView::permissionPollInterval / 2);
    m_probe.setAccessibilityTrusted(true);
    m_clock->advance(OnboardingView::permissionPollInterval / 2);
    EXPECT_TRUE(flow.accessibilityGranted());
    EXPECT_TRUE(flow.primaryButton()->isEnabled());
    EXPECT_FALSE(flow.isPollingAccessibility());

    click(flow.primaryButton());
    EXPECT_EQ(flow.currentStep(), OnboardingStep::practice);
}

TEST_F(OnboardingViewTest, TheShortcutStepPollsFromWhenTheFlowComesOnScreenUntilItLeaves)
{
    m_probe.setAccessibilityTrusted(false);
    OnboardingView& flow = makeFlow(2, false);
    EXPECT_FALSE(flow.isPollingAccessibility()) << "not on screen yet";
    m_host->show();
    EXPECT_TRUE(flow.isPollingAccessibility());
    m_host->hide();
    EXPECT_FALSE(flow.isPollingAccessibility());
    m_host->show();
    EXPECT_TRUE(flow.isPollingAccessibility());

    // Trusted from the start: no poll at all.
    m_probe.setAccessibilityTrusted(true);
    OnboardingView& trusted = makeFlow(2);
    EXPECT_TRUE(trusted.primaryButton()->isEnabled());
    EXPECT_FALSE(trusted.isPollingAccessibility());
}

TEST_F(OnboardingViewTest, ComingOnScreenPreparesThePracticeManager)
{
    makeFlow(0, false);
    EXPECT_FALSE(m_panel->calls.contains(QStringLiteral("prewarm")));
    m_host->show();
    EXPECT_TRUE(m_panel->calls.contains(QStringLiteral("prewarm")));
}

TEST_F(OnboardingViewTest, EveryMoveIsStoredAndANewFlowOpensWhereTheLastStopped)
{
    signIn();
    OnboardingView& flow = makeFlow(std::nullopt);
    struct Move {
        const char* name;
        std::function<void()> act;
        OnboardingStep reached;
    };
    const QList<Move> moves{
        {"start", [&] { click(flow.primaryButton()); }, OnboardingStep::login},
        {"continue", [&] { click(flow.primaryButton()); }, OnboardingStep::hotkey},
        {"back", [&] { click(flow.backButton()); }, OnboardingStep::login},
        {"back to the start", [&] { click(flow.backButton()); }, OnboardingStep::welcome},
        {"start again", [&] { click(flow.primaryButton()); }, OnboardingStep::login},
        {"continue again", [&] { click(flow.primaryButton()); }, OnboardingStep::hotkey},
        {"continue to the practice", [&] { click(flow.primaryButton()); }, OnboardingStep::practice},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        settle(flow);
        move.act();
        EXPECT_EQ(flow.currentStep(), move.reached);
        EXPECT_EQ(storedStep(), OnboardingSteps::rawValue(move.reached));
        EXPECT_EQ(pageShown(), QString::fromLatin1(pageNames[OnboardingSteps::rawValue(move.reached)]));
    }
    // Closed on the practice page, opened again on it.
    OnboardingView& again = makeFlow(storedStep());
    EXPECT_EQ(again.currentStep(), OnboardingStep::practice);
}

TEST_F(OnboardingViewTest, ThePracticeStepMovesOnByEitherButtonWithAForwardSlide)
{
    for (const char* which : {"continue", "skip"}) {
        SCOPED_TRACE(which);
        OnboardingView& flow = makeFlow(3);
        ASSERT_TRUE(flow.skipButton()->isVisible());
        click(qstrcmp(which, "skip") == 0 ? static_cast<QWidget*>(flow.skipButton()) : flow.primaryButton());
        EXPECT_EQ(flow.currentStep(), OnboardingStep::completion);
        EXPECT_EQ(flow.transitionEdge(), OnboardingView::Edge::trailing);
        ASSERT_NE(flow.transition(), nullptr);
        EXPECT_EQ(storedStep(), 4);
        EXPECT_EQ(m_completions, 0);
    }
}

TEST_F(OnboardingViewTest, NewPagesSlideInFromTheSideTheMoveGoesTo)
{
    signIn();
    struct Case {
        const char* name;
        qint64 from;
        bool forward;
        OnboardingStep to;
    };
    const Case cases[] = {
        {"forward", 1, true, OnboardingStep::hotkey},
        {"back", 2, false, OnboardingStep::login},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingView& flow = makeFlow(c.from);
        QWidget* const old = flow.stepWidget();
        const int width = flow.stepArea()->width();
        ASSERT_EQ(width, 720);
        click(c.forward ? static_cast<QWidget*>(flow.primaryButton()) : flow.backButton());
        ASSERT_EQ(flow.currentStep(), c.to);
        EXPECT_EQ(flow.transitionEdge(), c.forward ? OnboardingView::Edge::trailing : OnboardingView::Edge::leading);
        QAbstractAnimation* slide = flow.transition();
        ASSERT_NE(slide, nullptr);
        EXPECT_EQ(slide->totalDuration(), 300);
        QWidget* const fresh = flow.stepWidget();
        ASSERT_EQ(flow.leavingStepWidget(), old);
        const QPointer<QWidget> leaving(old);
        slide->pause();

        // Forward: in from the right, out to the left; back: the other way round.
        const int side = c.forward ? 1 : -1;
        const auto opacity = [](QWidget* widget) {
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
            return effect ? effect->opacity() : 1.0;
        };
        slide->setCurrentTime(0);
        EXPECT_EQ(fresh->pos(), QPoint(side * width, 0));
        EXPECT_EQ(old->pos(), QPoint(0, 0));
        EXPECT_DOUBLE_EQ(opacity(fresh), 0.0);
        EXPECT_DOUBLE_EQ(opacity(old), 1.0);
        slide->setCurrentTime(150);
        EXPECT_EQ(fresh->pos(), QPoint(side * width / 2, 0));
        EXPECT_EQ(old->pos(), QPoint(-side * width / 2, 0));
        EXPECT_NEAR(opacity(fresh), 0.5, 0.01);
        EXPECT_NEAR(opacity(old), 0.5, 0.01);

        // The end: the old page is gone and the new one stands in place, drawn directly.
        slide->setCurrentTime(300);
        EXPECT_TRUE(leaving.isNull());
        EXPECT_EQ(flow.leavingStepWidget(), nullptr);
        EXPECT_EQ(fresh->geometry(), flow.stepArea()->rect());
        EXPECT_EQ(fresh->graphicsEffect(), nullptr);
    }
}

TEST_F(OnboardingViewTest, AMoveDuringASlideEndsThatSlideFirst)
{
    signIn();
    OnboardingView& flow = makeFlow(0);
    click(flow.primaryButton());
    const QPointer<QWidget> welcome = flow.leavingStepWidget();
    ASSERT_FALSE(welcome.isNull());
    flow.transition()->pause();
    flow.transition()->setCurrentTime(100);

    click(flow.primaryButton());
    EXPECT_EQ(flow.currentStep(), OnboardingStep::hotkey);
    EXPECT_TRUE(welcome.isNull()) << "the first slide's old page is gone";
    ASSERT_NE(flow.leavingStepWidget(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(flow.leavingStepWidget())->text(), QString::fromLatin1(pageNames[1]));
    EXPECT_EQ(flow.stepArea()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 2);
    settle(flow);
    EXPECT_EQ(flow.stepArea()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(OnboardingViewTest, StartingVantuFinishesOnboardingOnceWithoutASlide)
{
    OnboardingView& flow = makeFlow(4);
    ASSERT_EQ(flow.primaryButton()->text(), QStringLiteral("開始使用 Vantu"));
    QWidget* const page = flow.stepWidget();
    click(flow.primaryButton());

    EXPECT_FALSE(SettingsKeys::onboardingCurrentStep.hasStoredValue(m_defaults));
    EXPECT_TRUE(SettingsKeys::onboardingCompleted.hasStoredValue(m_defaults));
    EXPECT_TRUE(SettingsKeys::onboardingCompleted.value(m_defaults));
    EXPECT_EQ(m_posts, 1);
    EXPECT_EQ(m_completions, 1);
    EXPECT_EQ(flow.transition(), nullptr);
    EXPECT_EQ(flow.stepWidget(), page);

    // A second click before the window goes changes nothing.
    click(flow.primaryButton());
    EXPECT_EQ(m_posts, 1);
    EXPECT_EQ(m_completions, 1);
}

TEST_F(OnboardingViewTest, StartingVantuEndsAPracticeRecordingStillUnderWay)
{
    m_probe.setMicrophoneStatus(AuthorizationStatus::authorized);
    makeFlow(3);
    test::run(m_practice->startRecording());
    ASSERT_TRUE(m_practice->state().is(OnboardingRecordingManager::State::Kind::recording));
    ASSERT_TRUE(m_recorder->capturing);
    ASSERT_TRUE(m_panel->visible);

    // Skipped to the end while it records, then started.
    click(m_flow->skipButton());
    ASSERT_EQ(m_flow->currentStep(), OnboardingStep::completion);
    EXPECT_TRUE(m_recorder->capturing) << "leaving the practice page alone does not end it";
    click(m_flow->primaryButton());

    EXPECT_EQ(m_completions, 1);
    EXPECT_FALSE(m_recorder->capturing) << "the capture is still open";
    EXPECT_EQ(m_recorder->stops, 1);
    EXPECT_FALSE(m_panel->visible) << "the panel still shows";
    EXPECT_TRUE(m_practice->state().is(OnboardingRecordingManager::State::Kind::idle));
}

TEST_F(OnboardingViewTest, RendersEveryStepInItsWindowInLightAndDark)
{
    signIn();
    m_probe.setAccessibilityTrusted(true);
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (OnboardingStep step : OnboardingSteps::all) {
            OnboardingView& flow = makeFlow(OnboardingSteps::rawValue(step), false, &OnboardingView::makeDefaultStep);
            m_host->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
            m_host->setAutoFillBackground(true);
            m_host->show();
            // The welcome slogan typed out.
            m_clock->advance(5s);
            const QString name = QStringLiteral("onboarding-flow-%1-%2")
                                     .arg(QString::fromLatin1(pageNames[OnboardingSteps::rawValue(step)]).section(u' ', 0, 0), scheme);
            EXPECT_FALSE(test::saveScreenshot(*m_host, name).isEmpty());
            EXPECT_EQ(flow.currentStep(), step);
        }
    }
    // The sign-in page signed out, its button dim.
    m_auth.signOut();
    for (const bool dark : {false, true}) {
        makeFlow(1, false, &OnboardingView::makeDefaultStep);
        m_host->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        m_host->setAutoFillBackground(true);
        m_host->show();
        EXPECT_FALSE(test::saveScreenshot(*m_host, QStringLiteral("onboarding-flow-sign-in-waiting-") +
                                                        (dark ? QStringLiteral("dark") : QStringLiteral("light")))
                         .isEmpty());
    }
}

} // namespace
} // namespace vantu
