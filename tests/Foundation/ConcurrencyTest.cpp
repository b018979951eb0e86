#include "Foundation/CancellationToken.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SerialQueue.h"
#include "Foundation/VantuError.h"
#include "Support/TestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

using namespace vantu;

TEST(NotificationCenter, PostOnTheGuiThreadIsDeliveredBeforePostReturns)
{
    NotificationCenter center;
    QObject owner;
    QStringList seen;
    center.addObserver(QStringLiteral("dictationRecordSaved"), &owner,
                       [&](const Notification& n) { seen << n.userInfo.value(QStringLiteral("id")).toString(); });
    center.addObserver(QStringLiteral("other"), &owner, [&](const Notification&) { seen << QStringLiteral("wrong"); });
    center.post(QStringLiteral("dictationRecordSaved"), {{QStringLiteral("id"), QStringLiteral("42")}});
    EXPECT_EQ(seen, QStringList{QStringLiteral("42")});
}

TEST(NotificationCenter, PostFromAWorkerThreadReachesTheGuiThread)
{
    NotificationCenter center;
    QObject owner;
    QThread* deliveredOn = nullptr;
    center.addObserver(QStringLiteral("authStateDidChange"), &owner,
                       [&](const Notification&) { deliveredOn = QThread::currentThread(); });
    std::thread worker([&] { center.post(QStringLiteral("authStateDidChange")); });
    worker.join();
    ASSERT_TRUE(test::waitUntil([&] { return deliveredOn != nullptr; }));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
}

TEST(NotificationCenter, ObserversGoAwayWithTheirOwner)
{
    NotificationCenter center;
    int calls = 0;
    auto* owner = new QObject;
    center.addObserver(QStringLiteral("n"), owner, [&](const Notification&) { ++calls; });
    // Queued from a worker, then the owner dies before delivery.
    std::thread worker([&] { center.post(QStringLiteral("n")); });
    worker.join();
    delete owner;
    QCoreApplication::processEvents();
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 0);

    QObject second;
    const auto id = center.addObserver(QStringLiteral("n"), &second, [&](const Notification&) { ++calls; });
    center.removeObserver(id);
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, AnObserverRemovedByAnEarlierOneIsNotCalled)
{
    NotificationCenter center;
    QObject first;
    auto* second = new QObject;
    int secondCalls = 0;
    center.addObserver(QStringLiteral("n"), &first, [&](const Notification&) { delete second; });
    center.addObserver(QStringLiteral("n"), second, [&](const Notification&) { ++secondCalls; });
    center.post(QStringLiteral("n"));
    EXPECT_EQ(secondCalls, 0);
}

TEST(SerialQueue, RunsItemsInOrderOnOneThread)
{
    SerialQueue queue(QStringLiteral("test"));
    std::vector<int> order;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 100; ++i)
        queue.async([&, i] {
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        });
    const int size = queue.sync([&] { return int(order.size()); });
    EXPECT_EQ(size, 100);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    // sync from the queue's own thread runs inline instead of deadlocking.
    EXPECT_TRUE(queue.sync([&] { return queue.sync([&] { return queue.isCurrent(); }); }));
}

TEST(SerialQueue, ItemsOfAGoneOwnerAreDropped)
{
    SerialQueue queue(QStringLiteral("test"));
    std::promise<void> gate;
    auto opened = gate.get_future().share();
    queue.async([opened] { opened.wait(); });
    int ran = 0;
    auto* owner = new QObject;
    queue.async(owner, [&] { ++ran; });
    auto shared = std::make_shared<int>(7);
    queue.async<int>(std::weak_ptr<int>(shared), [&](int& value) { ran += value; });
    delete owner;
    shared.reset();
    gate.set_value();
    queue.sync([] {});
    EXPECT_EQ(ran, 0);
}

TEST(SerialQueue, SyncPassesExceptionsToTheCaller)
{
    SerialQueue queue(QStringLiteral("test"));
    EXPECT_THROW(queue.sync([]() -> int { throw VantuError(QStringLiteral("boom")); }), VantuError);
}

TEST(CancellationToken, CallbacksRunOnceAndCopiesShareTheState)
{
    CancellationToken owner;
    CancellationToken worker = owner;
    int calls = 0;
    worker.onCancel([&] { ++calls; });
    const auto removed = worker.onCancel([&] { calls += 100; });
    worker.removeCallback(removed);
    EXPECT_NO_THROW(worker.throwIfCancelled());
    owner.cancel();
    owner.cancel();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(worker.isCancelled());
    EXPECT_THROW(worker.throwIfCancelled(), CancelledError);
    // Registered after the fact: runs at once.
    worker.onCancel([&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST(VantuError, DescriptionIsWhat)
{
    const VantuError error(QStringLiteral("無法連線"));
    EXPECT_EQ(error.description(), QStringLiteral("無法連線"));
    EXPECT_STREQ(error.what(), "無法連線");
}
