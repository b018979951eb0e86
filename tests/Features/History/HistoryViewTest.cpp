// The history screen over a real store on the test clock (Europe/Berlin, see CMakeLists.txt): day
// groups, cards and their expanded part, the empty states, clearing, paging and reloads, and
// pictures of each state.
#include "Features/History/HistoryView.h"

#include "Audio/AudioConverter.h"
#include "Dictation/RemoteDictionaryManager.h"
#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Features/History/ActionIconButton.h"
#include "Features/History/AudioWaveformView.h"
#include "Features/History/CardTextView.h"
#include "Features/History/CopyButton.h"
#include "Features/History/ExpandedDetailsView.h"
#include "Features/History/HistoryCardView.h"
#include "Features/History/HistoryFooterBar.h"
#include "Features/SignedInStore.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Platform/Fake/FakeAudioPlayer.h"
#include "Platform/Fake/FakePasteboard.h"
#include "Service/VantuAPIClient.h"
#include "Support/Screenshot.h"
#include "Widgets/ActivitySpinner.h"
#include "Widgets/ContentUnavailableView.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>

#include <cmath>
#include <future>
#include <numbers>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

const QString owner = QStringLiteral("owner@example.com");
const QString other = QStringLiteral("other@example.com");

// A 48 kHz mono 16-bit WAV of a tone that swells and fades over `seconds`.
QByteArray toneWav(double seconds)
{
    const auto count = int(std::lround(seconds * 48000));
    QByteArray data(qsizetype(count) * 2, '\0');
    for (int i = 0; i < count; ++i) {
        const double envelope = 0.2 + 0.8 * std::fabs(std::sin(std::numbers::pi * 3 * i / count));
        const auto sample = qint16(std::lround(12000 * envelope * std::sin(2 * std::numbers::pi * 220.0 * i / 48000)));
        data[2 * i] = char(sample & 0xff);
        data[2 * i + 1] = char((sample >> 8) & 0xff);
    }
    return AudioConverter::wavHeader(1, 48000, quint32(data.size())) + data;
}

QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

class HistoryViewTest : public test::SignedInStore {
protected:
    void SetUp() override
    {
        SignedInStore::SetUp();
        // Copies stay in this process: the desktop's clipboard belongs to the tests that lock it.
        Pasteboard::setGeneral(&pasteboard);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("zh-TW"));
        AudioPlayer::setFactory([this](const WAVFile& file) {
            auto player = std::make_unique<FakeAudioPlayer>(file);
            players.append(player.get());
            return player;
        });
        // An empty system dictionary, so that a re-transcription asks the service for nothing else.
        const QString cache = RemoteDictionaryManager::defaultCacheFilePath();
        QDir().mkpath(QFileInfo(cache).absolutePath());
        QSaveFile file(cache);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"version":1,"groups":[]})");
        ASSERT_TRUE(file.commit());
        ASSERT_TRUE(service.start());
        routes.installOn(service);
        keychain.save(QString::fromLatin1(routes.token), KeychainManager::Key::jwtToken);
        client.setBaseURLProvider([this] { return service.baseUrl(); });
        signIn(owner);
    }
    void TearDown() override
    {
        releaseGate();
        view.reset();
        AudioPlayer::setFactory({});
        Pasteboard::setGeneral(nullptr);
        SettingsKeys::speechLanguage.remove(UserDefaults::standard());
        QLocale::setDefault(QLocale::system());
        SignedInStore::TearDown();
    }

    // The screen at the size it has in a window of the minimum size, shown, its first page loaded.
    HistoryView& showView(bool dark = false)
    {
        view = std::make_unique<HistoryView>(context(), client);
        view->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        view->resize(829, 594);
        view->show();
        settle();
        return *view;
    }

    void settle()
    {
        EXPECT_TRUE(test::waitUntil([this] {
            return !view->viewModel().isLoading() && !view->viewModel().isLoadingMore();
        }));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QStringList cardTexts() const
    {
        QStringList texts;
        for (const HistoryCardView* card : view->cards())
            texts << card->textView()->text();
        return texts;
    }

    HistoryCardView& cardOf(const std::shared_ptr<DictationRecord>& record) const
    {
        HistoryCardView* card = view->card(record->persistentModelID());
        EXPECT_NE(card, nullptr);
        return *card;
    }

    static void click(QWidget* widget, QPoint point = {})
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point.isNull() ? widget->rect().center() : point);
    }
    static void hover(QWidget& widget, bool inside)
    {
        if (inside) {
            const QPointF point = widget.rect().center();
            QEnterEvent event(point, point, widget.mapToGlobal(point));
            QCoreApplication::sendEvent(&widget, &event);
        } else {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(&widget, &event);
        }
    }
    // Expands the card by a click on its row and lets its bar heights load.
    void expand(HistoryCardView& card)
    {
        ASSERT_FALSE(card.isExpanded());
        click(card.row());
        card.finishAnimation();
        ASSERT_TRUE(test::waitUntil([&] { return card.details()->loadFinished(); }));
        QCoreApplication::processEvents();
        card.finishAnimation();
    }
    void scrollToBottom()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        settle();
    }
    void releaseGate()
    {
        if (gateHeld) {
            gate.set_value();
            gateHeld = false;
        }
    }

    FakeService service;
    VantuServiceRoutes routes;
    FakeSecretStore secrets;
    FakePasteboard pasteboard;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.history-view-tests")};
    VantuAPIClient client{keychain};
    QList<QPointer<FakeAudioPlayer>> players;
    std::unique_ptr<HistoryView> view;
    std::promise<void> gate;
    bool gateHeld = false;
};

} // namespace

TEST_F(HistoryViewTest, RecordsGroupTodayThenYesterdayThenEarlierDaysNewestFirst)
{
    // The clock stands at 2026-11-04 12:00 in Berlin.
    addRecord(owner, at(2025, 3, 5, 9, 0), QStringLiteral("a year ago"));
    addRecord(owner, at(2026, 3, 5, 10, 0), QStringLiteral("march"));
    addRecord(owner, at(2026, 10, 1, 8, 0), QStringLiteral("october"));
    const auto yesterday = addRecord(owner, at(2026, 11, 3, 23, 30), QStringLiteral("late yesterday"));
    addRecord(owner, at(2026, 11, 4, 0, 10), QStringLiteral("just after midnight"));
    addRecord(owner, at(2026, 11, 4, 11, 0), QStringLiteral("this morning"));
    addRecord(other, at(2026, 11, 4, 11, 30), QStringLiteral("someone else's"));

    showView();

    EXPECT_EQ(view->dayHeaders(), (QStringList{QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("10月1日"),
                                               QStringLiteral("3月5日")}));
    EXPECT_EQ(cardTexts(), (QStringList{QStringLiteral("this morning"), QStringLiteral("just after midnight"),
                                        QStringLiteral("late yesterday"), QStringLiteral("october"),
                                        QStringLiteral("march"), QStringLiteral("a year ago")}));

    // The day's only record goes, and its header with it, at once and from the store.
    HistoryCardView& card = cardOf(yesterday);
    expand(card);
    click(card.details()->deleteButton());
    EXPECT_EQ(view->dayHeaders(), (QStringList{QStringLiteral("今天"), QStringLiteral("10月1日"), QStringLiteral("3月5日")}));
    EXPECT_EQ(context().fetchCount<DictationRecord>(), 6);
    EXPECT_FALSE(cardTexts().contains(QStringLiteral("late yesterday")));
}

TEST_F(HistoryViewTest, ACardShowsItsTimeTextAndSummaryAsPlainText)
{
    struct Case {
        double seconds;
        qint64 characters;
        QString summary;
    };
    const QList<Case> cases = {
        {0.4, 3, QStringLiteral("0秒・3字")},     {59.6, 120, QStringLiteral("60秒・120字")},
        {2.5, 7, QStringLiteral("2秒・7字")},     {3.5, 9, QStringLiteral("4秒・9字")},
        {12.3, 85, QStringLiteral("12秒・85字")},
    };
    QList<std::shared_ptr<DictationRecord>> records;
    for (qsizetype i = 0; i < cases.size(); ++i)
        records << addRecord(owner, at(2026, 11, 4, 9, int(5 + i)), QStringLiteral("<img src=x> %1").arg(i), {},
                             cases[i].seconds, cases[i].characters);

    showView();

    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].seconds);
        HistoryCardView& card = cardOf(records[i]);
        EXPECT_EQ(card.summaryLabel()->text(), cases[i].summary);
        EXPECT_EQ(card.timeLabel()->text(), QStringLiteral("09:0%1").arg(5 + i));
        EXPECT_EQ(card.timeLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(card.textView()->text(), QStringLiteral("<img src=x> %1").arg(i));
    }
}

TEST_F(HistoryViewTest, LongTextShowsThreeLinesCollapsedAndAllOfItExpanded)
{
    const auto record = addRecord(owner, at(2026, 11, 4, 10, 0),
                                  QStringLiteral("這是一段很長的口述內容，").repeated(30), {}, 42, 360);
    showView();
    HistoryCardView& card = cardOf(record);
    const int width = card.textView()->width();
    ASSERT_GT(width, 100);

    EXPECT_EQ(card.textView()->lineCount(width), 3);
    EXPECT_TRUE(card.textView()->isTruncated(width));
    expand(card);
    EXPECT_GT(card.textView()->lineCount(card.textView()->width()), 3);
    EXPECT_FALSE(card.textView()->isTruncated(card.textView()->width()));
}

TEST_F(HistoryViewTest, HoverSwapsTheSummaryForTheCopyButtonWhichKeepsItHiddenForTheCheckMark)
{
    const auto record = addRecord(owner, at(2026, 11, 4, 10, 0), QStringLiteral("copy me"), {}, 3, 7);
    showView();
    HistoryCardView& card = cardOf(record);
    EXPECT_EQ(card.summaryOpacity(), 1);
    EXPECT_FALSE(card.overlayCopyButton()->isShown());

    hover(card, true);
    EXPECT_EQ(card.summaryOpacity(), 0);
    EXPECT_TRUE(card.overlayCopyButton()->isShown());

    click(card.overlayCopyButton());
    EXPECT_EQ(pasteboard.writeCount(), 1);
    EXPECT_FALSE(card.isExpanded()) << "the copy button is not the row";
    hover(card, false);
    EXPECT_TRUE(card.isCopied());
    EXPECT_EQ(card.summaryOpacity(), 0) << "the check mark still shows";
    m_clock->advance(CopyButton::copiedDuration - 1ms);
    EXPECT_EQ(card.summaryOpacity(), 0);
    m_clock->advance(1ms);
    EXPECT_FALSE(card.isCopied());
    EXPECT_EQ(card.summaryOpacity(), 1);

    // Expanded: the summary stays, with an inline copy button beside it, hover or not.
    expand(card);
    hover(card, true);
    EXPECT_EQ(card.summaryOpacity(), 1);
    EXPECT_TRUE(card.inlineCopyButton()->isVisibleTo(&card));
    EXPECT_FALSE(card.overlayCopyButton()->isVisibleTo(&card));
}

TEST_F(HistoryViewTest, OneCardIsExpandedAtATimeAndOnlyCollapsingStopsPlayback)
{
    const auto first = addRecord(owner, at(2026, 11, 4, 10, 0), QStringLiteral("first"), {}, 2, 5, toneWav(2));
    const auto second = addRecord(owner, at(2026, 11, 4, 9, 0), QStringLiteral("second"), {}, 2, 6, toneWav(2));
    showView();
    HistoryCardView& a = cardOf(first);
    HistoryCardView& b = cardOf(second);

    expand(a);
    ASSERT_NE(a.details()->waveform(), nullptr);
    click(a.details()->waveform(), a.details()->waveform()->playButtonRect().center());
    ASSERT_EQ(view->viewModel().playingRecordID(), first->persistentModelID());
    ASSERT_TRUE(view->viewModel().isPlaying());
    EXPECT_TRUE(a.details()->waveform()->isPlaying());

    // Clicks on the expanded part, its gaps and the card's padding never toggle it.
    click(a.details(), QPoint(5, 5));
    click(&a, QPoint(3, 3));
    EXPECT_TRUE(a.isExpanded());

    expand(b);
    EXPECT_FALSE(a.isExpanded());
    EXPECT_TRUE(b.isExpanded());
    EXPECT_EQ(view->expandedRecordID(), second->persistentModelID());
    EXPECT_TRUE(view->viewModel().isPlaying()) << "expanding another card leaves playback running";

    click(b.row());
    EXPECT_FALSE(b.isExpanded());
    EXPECT_FALSE(view->expandedRecordID().isValid());
    EXPECT_FALSE(view->viewModel().playingRecordID().isValid()) << "collapsing stops playback";
}

TEST_F(HistoryViewTest, SeekingStartsARecordThatIsNotPlayingAndOnlyMovesTheCurrentOne)
{
    const auto record = addRecord(owner, at(2026, 11, 4, 10, 0), QStringLiteral("seek"), {}, 4, 4, toneWav(4));
    showView();
    HistoryCardView& card = cardOf(record);
    expand(card);
    ExpandedDetailsView* details = card.details();

    details->seek(0.5);
    ASSERT_EQ(players.size(), 1);
    EXPECT_EQ(view->viewModel().playingRecordID(), record->persistentModelID());
    EXPECT_TRUE(view->viewModel().isPlaying());
    EXPECT_NEAR(players.last()->currentTime(), 2.0, 0.01);

    view->viewModel().togglePlayback(record);  // paused, still the current record
    ASSERT_FALSE(view->viewModel().isPlaying());
    const int plays = players.last()->playCount();
    details->seek(0.25);
    EXPECT_FALSE(view->viewModel().isPlaying()) << "a seek on the current record does not toggle it";
    EXPECT_EQ(players.last()->playCount(), plays);
    EXPECT_NEAR(players.last()->currentTime(), 1.0, 0.01);
    EXPECT_EQ(players.size(), 1);
}

TEST_F(HistoryViewTest, BarHeightsLoadOnceOffTheGuiThreadAndOnlyFromKeptAudio)
{
    const auto kept = addRecord(owner, at(2026, 11, 4, 10, 0), QStringLiteral("kept"), {}, 2, 4, toneWav(2));
    auto uploadedOnly = std::make_shared<DictationRecord>(QString(), QStringLiteral("uploaded only"), 2, 13,
                                                          std::nullopt, toneWav(2), std::nullopt, std::nullopt, owner);
    uploadedOnly->setTimestamp(at(2026, 11, 4, 9, 0));
    context().insert(uploadedOnly);
    context().save();
    showView();

    HistoryCardView& withAudio = cardOf(kept);
    clearStatements();
    expand(withAudio);
    ASSERT_TRUE(withAudio.details()->amplitudes().has_value());
    EXPECT_EQ(withAudio.details()->amplitudes()->size(), ExpandedDetailsView::barCount);
    EXPECT_EQ(withAudio.details()->waveform()->amplitudes(), *withAudio.details()->amplitudes());
    EXPECT_TRUE(withAudio.details()->retranscribeButton()->isVisibleTo(&withAudio));
    const int workerReads = workerSelects();
    EXPECT_GE(workerReads, 1) << "read through a context of its own";
    EXPECT_EQ(mainSelects(), 0) << "the GUI thread's context reads nothing for it";

    click(withAudio.row());
    withAudio.finishAnimation();
    expand(withAudio);
    EXPECT_EQ(workerSelects(), workerReads) << "a second expansion loads nothing";

    HistoryCardView& withoutAudio = cardOf(uploadedOnly);
    expand(withoutAudio);
    EXPECT_FALSE(withoutAudio.details()->amplitudes().has_value());
    EXPECT_EQ(withoutAudio.details()->waveform(), nullptr);
    EXPECT_FALSE(withoutAudio.details()->retranscribeButton()->isVisibleTo(&withoutAudio));
    EXPECT_TRUE(withoutAudio.details()->deleteButton()->isVisibleTo(&withoutAudio));
}

TEST_F(HistoryViewTest, TheSpinnerShowsExactlyWhileThisRecordIsTranscribedAgainAndTheCardFollows)
{
    const auto record = addRecord(owner, at(2026, 11, 4, 10, 0), QStringLiteral("old text"), {}, 2, 8, toneWav(2));
    const auto neighbour = addRecord(owner, at(2026, 11, 4, 9, 0), QStringLiteral("neighbour"), {}, 2, 9, toneWav(2));
    showView();
    HistoryCardView& card = cardOf(record);
    HistoryCardView& other = cardOf(neighbour);
    expand(other);  // its bar heights load, so that its slot is there, collapsed
    expand(card);
    ExpandedDetailsView* details = card.details();

    click(details->retranscribeButton());
    EXPECT_TRUE(details->retranscribeSpinner()->isVisibleTo(&card));
    EXPECT_FALSE(details->retranscribeButton()->isVisibleTo(&card));
    EXPECT_FALSE(other.details()->retranscribeSpinner()->isVisibleTo(other.details())) << "only this record spins";
    EXPECT_TRUE(other.details()->retranscribeButton()->isVisibleTo(other.details()));

    ASSERT_TRUE(test::waitUntil([&] { return !view->viewModel().retranscribingRecordID().isValid(); }));
    EXPECT_FALSE(details->retranscribeSpinner()->isVisibleTo(&card));
    EXPECT_TRUE(details->retranscribeButton()->isVisibleTo(&card));
    EXPECT_NE(record->polishedText(), QStringLiteral("old text"));
    EXPECT_EQ(card.textView()->text(), record->polishedText()) << "the card follows its record";
}

TEST_F(HistoryViewTest, EmptyStatesFollowTheSearchAndHideClearAll)
{
    showView();
    EXPECT_TRUE(view->emptyState()->isVisibleTo(view.get()));
    EXPECT_EQ(view->emptyState()->title(), QStringLiteral("尚無紀錄"));
    EXPECT_EQ(view->emptyState()->symbol(), QStringLiteral("clock"));
    EXPECT_EQ(view->emptyState()->height(), int(view->scrollArea()->viewport()->height() * 0.7));
    EXPECT_FALSE(view->clearAllButton()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->clearSearchButton()->isVisibleTo(view.get()));

    addRecord(owner, at(2026, 11, 4, 10, 0), QStringLiteral("something said"));
    QTest::keyClicks(view->searchField(), QStringLiteral("<b>nothing</b>"));
    EXPECT_TRUE(view->clearSearchButton()->isVisibleTo(view.get()));
    m_clock->advance(HistoryViewModel::searchDelay);
    settle();
    EXPECT_EQ(view->emptyState()->title(), QStringLiteral("找不到「<b>nothing</b>」"));
    EXPECT_EQ(view->emptyState()->symbol(), QStringLiteral("magnifyingglass"));
    EXPECT_FALSE(view->clearAllButton()->isVisibleTo(view.get()));

    // The clear button empties the field and reloads after the delay.
    click(view->clearSearchButton());
    EXPECT_TRUE(view->searchField()->text().isEmpty());
    EXPECT_FALSE(view->clearSearchButton()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->cards().isEmpty());
    m_clock->advance(HistoryViewModel::searchDelay);
    settle();
    EXPECT_EQ(cardTexts(), QStringList{QStringLiteral("something said")});
    EXPECT_TRUE(view->clearAllButton()->isVisibleTo(view.get()));
}

TEST_F(HistoryViewTest, ClearAllAsksFirstCancelKeepsEverythingAndConfirmEmptiesTheStore)
{
    for (int i = 0; i < 3; ++i)
        addRecord(owner, at(2026, 11, 4, 10, i), QStringLiteral("record %1").arg(i));
    addRecord(other, at(2026, 11, 4, 11, 0), QStringLiteral("someone else's"));
    showView();

    click(view->clearAllButton());
    QMessageBox* box = view->deleteAllConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(view->showsDeleteAllConfirm());
    EXPECT_EQ(box->text(), QStringLiteral("確定要清除所有歷史紀錄？"));
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("取消"));
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !view->showsDeleteAllConfirm(); }));
    EXPECT_EQ(view->cards().size(), 3);
    EXPECT_EQ(context().fetchCount<DictationRecord>(), 4);

    gateHeld = true;
    std::shared_future<void> opened = gate.get_future().share();
    view->viewModel().setDeletionGateForTesting([opened] { opened.wait(); });
    click(view->clearAllButton());
    box = view->deleteAllConfirmation();
    ASSERT_NE(box, nullptr);
    QAbstractButton* confirm = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("清除全部"))
            confirm = button;
    }
    ASSERT_NE(confirm, nullptr);
    click(confirm);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->cards().isEmpty());
    EXPECT_TRUE(view->viewModel().isDeletingAll());
    EXPECT_TRUE(view->deletingSpinner()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->clearAllButton()->isVisibleTo(view.get()));

    releaseGate();
    ASSERT_TRUE(test::waitUntil([&] { return !view->viewModel().isDeletingAll(); }));
    EXPECT_FALSE(view->deletingSpinner()->isVisibleTo(view.get()));
    EXPECT_EQ(view->emptyState()->title(), QStringLiteral("尚無紀錄"));
    EXPECT_EQ(context().fetchCount<DictationRecord>(), 0) << "every account's records";
}

TEST_F(HistoryViewTest, TheNextPageIsAskedForOnlyWhenTheLastCardComesIntoView)
{
    const QDateTime now = m_clock->now();
    for (int i = 0; i < 120; ++i)
        addRecord(owner, now.addSecs(-60 * i), QStringLiteral("record %1").arg(i));
    clearStatements();
    showView();
    EXPECT_EQ(view->cards().size(), 50);
    EXPECT_EQ(pageFetches(m_mainStatements), 1) << "the last card is out of view";

    view->scrollArea()->verticalScrollBar()->setValue(view->scrollArea()->verticalScrollBar()->maximum() / 2);
    settle();
    EXPECT_EQ(pageFetches(m_mainStatements), 1);

    scrollToBottom();
    EXPECT_EQ(view->cards().size(), 100);
    EXPECT_EQ(pageFetches(m_mainStatements), 2);
    scrollToBottom();
    EXPECT_EQ(view->cards().size(), 120);
    EXPECT_EQ(pageFetches(m_mainStatements), 3);
    EXPECT_FALSE(view->viewModel().hasMore());

    scrollToBottom();
    view->resize(829, 700);
    settle();
    EXPECT_EQ(pageFetches(m_mainStatements), 3) << "nothing after a short page";
}

TEST_F(HistoryViewTest, SavedDictationsAndSignInChangesReloadTheList)
{
    addRecord(owner, at(2026, 11, 4, 9, 0), QStringLiteral("earlier"));
    addRecord(other, at(2026, 11, 4, 9, 30), QStringLiteral("theirs"));
    showView();
    ASSERT_EQ(cardTexts(), QStringList{QStringLiteral("earlier")});

    addRecord(owner, at(2026, 11, 4, 11, 59), QStringLiteral("just now"));
    NotificationCenter::defaultCenter().post(NotificationNames::dictationRecordSaved);
    EXPECT_EQ(cardTexts(), (QStringList{QStringLiteral("just now"), QStringLiteral("earlier")}));

    signIn(other);
    NotificationCenter::defaultCenter().post(NotificationNames::authStateDidChange);
    settle();
    EXPECT_EQ(cardTexts(), QStringList{QStringLiteral("theirs")});

    signOut();
    NotificationCenter::defaultCenter().post(NotificationNames::authStateDidChange);
    settle();
    EXPECT_TRUE(cardTexts().isEmpty());
    EXPECT_EQ(view->emptyState()->title(), QStringLiteral("尚無紀錄"));
}

TEST_F(HistoryViewTest, Screenshots)
{
    const auto save = [this](QWidget& widget, const QString& name) {
        EXPECT_FALSE(test::saveScreenshot(widget, QStringLiteral("history-") + name).isEmpty()) << name.toStdString();
    };
    showView();
    save(*view, QStringLiteral("empty"));
    view->viewModel().setSearchText(QStringLiteral("會議"));
    m_clock->advance(HistoryViewModel::searchDelay);
    settle();
    save(*view, QStringLiteral("no-match"));
    view.reset();

    const QStringList texts = {
        QStringLiteral("下午三點和設計團隊開會，討論新版首頁的配色與排版，記得帶上週的使用者訪談紀錄。"),
        QStringLiteral("Please send the quarterly report to Anna before Friday and copy the finance team."),
        QStringLiteral("今天的待辦：回覆客戶郵件、整理會議紀錄、更新專案時程表，並確認下週出差的機票與住宿。"
                       "另外還要準備月底的簡報，內容包括上個月的數據分析、用戶回饋整理，以及下一季的產品規劃重點。"
                       "簡報需要在週三之前交給主管審閱。"),
        QStringLiteral("<img src=x> 文字原樣顯示"),
    };
    QList<std::shared_ptr<DictationRecord>> records;
    records << addRecord(owner, at(2026, 11, 4, 11, 42), texts[0], {}, 12.3, 41, toneWav(3));
    records << addRecord(owner, at(2026, 11, 4, 9, 15), texts[1], {}, 6.5, 82, toneWav(2));
    records << addRecord(owner, at(2026, 11, 3, 18, 5), texts[2], {}, 34.6, 118, toneWav(4));
    records << addRecord(owner, at(2026, 10, 28, 14, 30), texts[3], {}, 2.5, 12);

    for (bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("-dark") : QString();
        showView(dark);
        save(*view, QStringLiteral("grouped") + theme);

        HistoryCardView& hovered = cardOf(records[1]);
        hover(hovered, true);
        // The copy button fades in (a real-time animation): the picture waits for its end.
        ASSERT_TRUE(test::waitUntil([&] { return hovered.overlayCopyButton()->opacity() == 1.0; }));
        save(*view, QStringLiteral("hovered") + theme);
        hover(hovered, false);

        HistoryCardView& playing = cardOf(records[0]);
        expand(playing);
        click(playing.details()->waveform(), playing.details()->waveform()->playButtonRect().center());
        m_clock->advance(1200ms);
        QCoreApplication::processEvents();
        save(*view, QStringLiteral("expanded-playing") + theme);
        view.reset();
    }

    showView();
    HistoryCardView& card = cardOf(records[2]);
    expand(card);
    click(card.details()->retranscribeButton());
    save(*view, QStringLiteral("retranscribing"));
    ASSERT_TRUE(test::waitUntil([&] { return !view->viewModel().retranscribingRecordID().isValid(); }));

    click(view->clearAllButton());
    ASSERT_NE(view->deleteAllConfirmation(), nullptr);
    QCoreApplication::processEvents();
    save(*view->deleteAllConfirmation(), QStringLiteral("confirmation"));

    gateHeld = true;
    std::shared_future<void> opened = gate.get_future().share();
    view->viewModel().setDeletionGateForTesting([opened] { opened.wait(); });
    for (QAbstractButton* button : view->deleteAllConfirmation()->buttons()) {
        if (button->text() == QStringLiteral("清除全部")) {
            click(button);
            break;
        }
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->viewModel().isDeletingAll());
    save(*view, QStringLiteral("clearing"));
    releaseGate();
    ASSERT_TRUE(test::waitUntil([&] { return !view->viewModel().isDeletingAll(); }));
}

TEST_F(HistoryViewTest, DayLabelsAndSummariesFollowTheInterfaceLanguage)
{
    const auto record = addRecord(owner, at(2026, 11, 4, 10, 0), QStringLiteral("hello"), {}, 2.5, 7);
    addRecord(owner, at(2026, 11, 3, 10, 0), QStringLiteral("before"));
    addRecord(owner, at(2026, 9, 9, 10, 0), QStringLiteral("long ago"));
    showView();
    ASSERT_EQ(view->dayHeaders(), (QStringList{QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("9月9日")}));

    SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("en-US"));
    EXPECT_EQ(view->dayHeaders(), (QStringList{QStringLiteral("Today"), QStringLiteral("Yesterday"), QStringLiteral("9月9日")}));
    EXPECT_EQ(cardOf(record).summaryLabel()->text(), QStringLiteral("2 s · 7 chars"));
    EXPECT_EQ(view->searchField()->placeholderText(), QStringLiteral("Search records…"));
}
