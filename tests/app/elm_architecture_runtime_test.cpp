/*
 * Drives the message loop through a recording conformer and checks the order of updates, renders,
 * commands and replies. Recorder implements update(), call() and render() by noting what it was
 * given, while CountingScheduler counts finished main-thread tasks, here called hops. A test
 * starts the loop, accepts messages and waits for a known number of hops before comparing the
 * records: one for each pair stored, plus one for each command reply. Commands run on another
 * thread, so their records are guarded by a mutex.
 */
#include "app/elm_architecture_runtime.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

using platform::reactive::Single;
using platform::reactive::SingleObserver;

namespace {

// The names of the messages handled so far, so each update shows what it was given.
struct Trail final : State {
    std::vector<std::string> handled;
};

// Carries the command that update() is to return for it, which lets a test script the loop's next
// step. The default, None, ends the chain.
struct Named final : Msg {
    explicit Named(std::string n, CmdPtr c = std::make_shared<const None>())
        : name(std::move(n)), command(std::move(c)) {}
    std::string name;
    CmdPtr command;
};

// A command whose result is made by `result` on the command thread.
struct Answer final : Cmd {
    Answer(std::string n, std::function<Single<MsgPtr>()> r)
        : name(std::move(n)), result(std::move(r)) {}
    std::string name;
    std::function<Single<MsgPtr>()> result;
};

// The reply is captured by value, so the shared message lives at least as long as the command.
std::shared_ptr<const Answer> answering(std::string name, MsgPtr reply) {
    return std::make_shared<const Answer>(std::move(name),
                                          [reply] { return Single<MsgPtr>::just(reply); });
}

MsgPtr named(std::string name, CmdPtr command = std::make_shared<const None>()) {
    return std::make_shared<const Named>(std::move(name), std::move(command));
}

class Recorder final : public ElmArchitectureRuntime<Trail> {
public:
    // `seen` is the trail in the state passed to update(), before the current message is appended;
    // it shows which earlier results had been stored by then.
    struct Update {
        std::string msg;
        std::vector<std::string> seen;
        bool onMain;
    };

    // State and relay must be filled before start(), which begins by handling the relay's current
    // pair: here Idle with an empty trail.
    Recorder() {
        state = Trail();
        relay = std::make_shared<platform::reactive::BehaviorRelay<Pair>>(
            Pair(std::make_shared<const Idle>(), *state));
    }

    std::pair<Trail, CmdPtr> update(const MsgPtr &msg, const Trail &current) override {
        // Stays "other" for a message of an unforeseen type, which then fails the name
        // comparisons.
        std::string name = "other";
        CmdPtr command = std::make_shared<const None>();
        if (as<Idle>(msg)) {
            name = "Idle";
        } else if (as<ErrorMsg>(msg)) {
            name = "ErrorMsg";
        } else if (const auto *message = as<Named>(msg)) {
            name = message->name;
            command = message->command;
        }
        updates.push_back({name, current.handled, platform::dispatch::isMainThread()});
        // Keeps the message itself, so a test can look into the fields of an ErrorMsg.
        messages.push_back(msg);
        // Works on a copy: the new trail exists only in the returned pair until the runtime stores
        // it.
        Trail next = current;
        next.handled.push_back(name);
        return {next, command};
    }

    // Runs on the command thread. The name is noted before the result is made, so a command that
    // blocks or throws is listed as well.
    Single<MsgPtr> call(const CmdPtr &cmd) override {
        const auto *answer = as<Answer>(cmd);
        {
            // The lock ends before result() runs. A command waiting at a gate would otherwise
            // block callNames() on the main thread, which is the thread that opens the gate.
            std::lock_guard lock(m_mutex);
            calls.push_back(answer ? answer->name : "unexpected");
            callThreads.push_back(std::this_thread::get_id());
        }
        return answer->result();
    }

    void render(const Trail &current) override { renders.push_back(current.handled); }

    std::vector<std::string> callNames() const {
        std::lock_guard lock(m_mutex);
        return calls;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(m_mutex);
        return callThreads;
    }
    std::vector<std::string> updateNames() const {
        std::vector<std::string> names;
        for (const auto &entry : updates)
            names.push_back(entry.msg);
        return names;
    }

    // Main thread only.
    std::vector<Update> updates;
    std::vector<MsgPtr> messages;
    std::vector<std::vector<std::string>> renders;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> calls;
    std::vector<std::thread::id> callThreads;
};

// The main thread, with a count of the tasks it has run, so a test can wait for the
// last hop of the pipeline without guessing at timing.
class CountingScheduler final : public platform::reactive::Scheduler {
public:
    // Counts a task once when it is requested and again after it has finished, so when ran()
    // reaches n, n tasks are complete and their effects can be checked.
    void schedule(platform::dispatch::Task task) const override {
        ++*m_scheduled;
        // The counter is captured as a shared pointer, so a task still pending when the scheduler
        // is destroyed can count itself.
        platform::dispatch::onMain([task = std::move(task), ran = m_ran] {
            task();
            ++*ran;
        });
    }
    int scheduled() const { return *m_scheduled; }
    int ran() const { return *m_ran; }

private:
    // Atomic because tasks may be scheduled from a command's thread; held by pointer so that the
    // const schedule() can increment it.
    std::shared_ptr<std::atomic<int>> m_scheduled = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> m_ran = std::make_shared<std::atomic<int>>(0);
};

class ElmArchitectureRuntimeTest : public testing::Test {
protected:
    // Disposes first, then runs the events already posted, so that they do not fire during a later
    // test.
    void TearDown() override {
        subscription.dispose();
        QCoreApplication::processEvents();
    }

    void start() { subscription = runtime->start(scheduler); }
    // A failed ASSERT returns from this helper only: after a timeout the test is marked failed,
    // but its body continues.
    void waitUntil(const std::function<bool()> &done) { ASSERT_TRUE(QTest::qWaitFor(done, 5000)); }
    // Waits until the scheduler has run `tasks` tasks in all.
    void waitForHops(int tasks) {
        waitUntil([&] { return scheduler->ran() >= tasks; });
    }

    std::shared_ptr<Recorder> runtime = std::make_shared<Recorder>();
    std::shared_ptr<CountingScheduler> scheduler = std::make_shared<CountingScheduler>();
    platform::reactive::Disposable subscription;
};

TEST_F(ElmArchitectureRuntimeTest, StartHandlesTheSeedBeforeAnyMessage) {
    start();
    // No events have been processed yet, so start() itself ran this update; storing and rendering
    // follow with the hop.
    ASSERT_EQ(runtime->updateNames(), std::vector<std::string>{"Idle"});
    EXPECT_TRUE(runtime->updates[0].seen.empty());
    EXPECT_TRUE(runtime->renders.empty()) << "render runs after the hop to the scheduler";

    waitForHops(1);
    ASSERT_EQ(runtime->renders.size(), 1u);
    EXPECT_EQ(runtime->renders[0], std::vector<std::string>{"Idle"});
    EXPECT_EQ(runtime->state->handled, std::vector<std::string>{"Idle"});
    EXPECT_TRUE(runtime->queue.isEmpty());
    EXPECT_EQ(runtime->updates.size(), 1u);
}

TEST_F(ElmArchitectureRuntimeTest, MessagesAcceptedInFlightWaitAndSeeTheStoredState) {
    start();
    runtime->accept(named("A"));
    runtime->accept(named("B"));
    // The seed's pair is still on its way through the scheduler, so both messages wait in the
    // queue.
    EXPECT_EQ(runtime->updateNames(), std::vector<std::string>{"Idle"});
    EXPECT_EQ(runtime->queue.count(), 2u);

    // One hop each for the seed, A and B.
    waitForHops(3);
    ASSERT_EQ(runtime->updateNames(), (std::vector<std::string>{"Idle", "A", "B"}));
    EXPECT_EQ(runtime->updates[1].seen, std::vector<std::string>{"Idle"});
    // B sees A's result, so the next update starts only after the previous pair has been stored.
    EXPECT_EQ(runtime->updates[2].seen, (std::vector<std::string>{"Idle", "A"}));
    EXPECT_EQ(runtime->renders.back(), (std::vector<std::string>{"Idle", "A", "B"}));
    EXPECT_TRUE(runtime->queue.isEmpty());
}

TEST_F(ElmArchitectureRuntimeTest, MessageAcceptedBeforeStartReplacesTheSeed) {
    // Before start() the message takes the seed's place in the relay, so the first update is for
    // "early" and Idle is not handled at all.
    runtime->accept(named("early"));
    EXPECT_TRUE(runtime->updates.empty());

    start();
    ASSERT_EQ(runtime->updateNames(), std::vector<std::string>{"early"});
    waitForHops(1);
    EXPECT_EQ(runtime->state->handled, std::vector<std::string>{"early"});
    EXPECT_TRUE(runtime->queue.isEmpty()) << "the handled message leaves the queue";
    EXPECT_EQ(runtime->updates.size(), 1u);
}

TEST_F(ElmArchitectureRuntimeTest, MessageAcceptedOffTheMainThreadIsHandledOnIt) {
    start();
    // Joined at once, so the message has been accepted before the wait begins.
    std::thread([&] { runtime->accept(named("from a worker")); }).join();
    waitForHops(2);
    ASSERT_EQ(runtime->updateNames(), (std::vector<std::string>{"Idle", "from a worker"}));
    EXPECT_TRUE(runtime->updates[1].onMain);
}

TEST_F(ElmArchitectureRuntimeTest, NoneAndNullCommandsRunNothing) {
    start();
    runtime->accept(named("none"));
    runtime->accept(named("null", nullptr));
    waitForHops(3);
    EXPECT_EQ(runtime->updateNames(), (std::vector<std::string>{"Idle", "none", "null"}));
    // The three are the seed and the two messages.
    EXPECT_EQ(scheduler->scheduled(), 3) << "a reply hop means a command ran";
    EXPECT_TRUE(runtime->callNames().empty());
}

TEST_F(ElmArchitectureRuntimeTest, IdleRepliesQueueNothingOtherRepliesQueueBehindWaitingOnes) {
    start();
    waitForHops(1);

    // The command answers only once B and C have been accepted.
    std::promise<void> gate;
    // Shared because the lambda is kept in a std::function, which needs copyable captures; a plain
    // future cannot be copied.
    auto opened = gate.get_future().share();
    runtime->accept(named("A", std::make_shared<const Answer>("answer A", [opened] {
                              opened.wait();
                              return Single<MsgPtr>::just(
                                  named("reply to A",
                                        answering("answer reply", std::make_shared<const Idle>())));
                          })));
    // The seed and A have been stored, so B and C are accepted while A's command is still
    // unanswered.
    waitForHops(2);
    runtime->accept(named("B"));
    runtime->accept(named("C"));
    gate.set_value();

    // Hops: seed, A, B, C, A's reply, the reply's store, its command's Idle reply.
    waitForHops(7);
    EXPECT_EQ(runtime->updateNames(),
              (std::vector<std::string>{"Idle", "A", "B", "C", "reply to A"}));
    EXPECT_EQ(runtime->callNames(), (std::vector<std::string>{"answer A", "answer reply"}));
    EXPECT_TRUE(runtime->queue.isEmpty());

    // The loop goes on after a dropped Idle.
    runtime->accept(named("D"));
    // One more hop for D; its None command brings no reply.
    waitForHops(8);
    EXPECT_EQ(runtime->updateNames().back(), "D");
}

TEST_F(ElmArchitectureRuntimeTest, FailedCommandBecomesErrorMsgWithItsErrorAndCommand) {
    struct Case {
        const char *name;
        std::function<Single<MsgPtr>()> result;
        long code;
        std::string description;
    };
    // The first three fail with a platform error, whose code and text must arrive unchanged. Any
    // other exception has no such code, so it arrives as 0 with its what() text as the
    // description.
    const Case cases[] = {
        {"result fails", [] { return Single<MsgPtr>::error(platform::Error::posix(EACCES)); },
         EACCES, std::strerror(EACCES)},
        {"call throws a platform error",
         []() -> Single<MsgPtr> { throw platform::Error::posix(ENOENT); }, ENOENT,
         std::strerror(ENOENT)},
        {"create's work throws",
         [] {
             return Single<MsgPtr>::create(
                 [](SingleObserver<MsgPtr>) { throw platform::Error::posix(EEXIST); });
         },
         EEXIST, std::strerror(EEXIST)},
        {"call throws another exception",
         []() -> Single<MsgPtr> { throw std::runtime_error("out of luck"); }, 0, "out of luck"},
    };
    start();
    // Starts at one for the seed and keeps growing across the cases, because the scheduler's count
    // is never reset.
    int hops = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto command = std::make_shared<const Answer>(c.name, c.result);
        runtime->accept(named(c.name, command));
        hops += 3; // the message, the reply, the ErrorMsg
        waitForHops(hops);
        ASSERT_EQ(runtime->updateNames().back(), "ErrorMsg");
        const auto *error = as<ErrorMsg>(runtime->messages.back());
        ASSERT_NE(error, nullptr);
        ASSERT_TRUE(error->error.has_value());
        EXPECT_EQ(error->error->code(), c.code);
        EXPECT_EQ(error->error->localizedDescription(), c.description);
        // Compares pointers: the error must name the very command that failed, not an equal one.
        EXPECT_EQ(error->cmd, command);
        EXPECT_EQ(error->message, std::nullopt);
    }
}

TEST_F(ElmArchitectureRuntimeTest, CommandsRunOffMainOneAtATimeInOrder) {
    start();
    std::promise<void> gate;
    auto opened = gate.get_future().share();
    auto idle = std::make_shared<const Idle>();
    runtime->accept(named("A", std::make_shared<const Answer>("A", [opened, idle] {
                              opened.wait();
                              return Single<MsgPtr>::just(idle);
                          })));
    runtime->accept(named("B", answering("B", idle)));
    runtime->accept(named("C", answering("C", idle)));

    // A blocks its queue, not the main thread: B and C are still handled.
    waitForHops(4);
    // The hop count says nothing about the command thread, so the start of A's command is awaited
    // separately.
    waitUntil([&] { return !runtime->callNames().empty(); });
    EXPECT_EQ(runtime->updateNames(), (std::vector<std::string>{"Idle", "A", "B", "C"}));
    // B and C have been handled, yet their commands have not started, because A's still holds the
    // queue.
    EXPECT_EQ(runtime->callNames(), std::vector<std::string>{"A"});
    gate.set_value();

    // Three more hops, one for each Idle reply; these replies queue no message.
    waitForHops(7);
    EXPECT_EQ(runtime->callNames(), (std::vector<std::string>{"A", "B", "C"}));
    const auto threads = runtime->threads();
    ASSERT_EQ(threads.size(), 3u);
    // The test body runs on the main thread, so this thread's id stands for it.
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[1], threads[0]);
    EXPECT_EQ(threads[2], threads[0]);
}

TEST_F(ElmArchitectureRuntimeTest, PipelineHoldsTheConformerUntilDisposed) {
    std::weak_ptr<Recorder> watched = runtime;
    start();
    runtime->accept(named("waits behind the seed"));
    // Gives up the fixture's reference; after this the pipeline has to keep the conformer alive.
    runtime.reset();
    QCoreApplication::processEvents();
    waitForHops(2);
    ASSERT_FALSE(watched.expired()) << "the running pipeline keeps its conformer";

    // Taken back so that the records can still be read after the pipeline lets go.
    auto conformer = watched.lock();
    const auto renders = conformer->renders.size();
    // The loop is idle, so update() runs at once, and the resulting pair is waiting for its hop
    // when the subscription is disposed.
    conformer->accept(named("in flight at dispose"));
    subscription.dispose();
    // The third task still runs and is counted, but it must neither store nor render its pair.
    waitForHops(3);
    EXPECT_EQ(conformer->renders.size(), renders) << "a pair in flight at dispose is not stored";
    conformer->accept(named("after dispose"));
    // The message accepted after dispose never reached update(), so the earlier one is still the
    // last.
    EXPECT_EQ(conformer->updateNames().back(), "in flight at dispose");

    // Drops the last reference the test holds; expiry then shows that the disposed pipeline kept
    // none.
    conformer.reset();
    waitUntil([&] { return watched.expired(); });
}

TEST_F(ElmArchitectureRuntimeTest, ReplyAfterDisposeDoesNothing) {
    // The command keeps its observer; the test completes it from another thread.
    auto kept = std::make_shared<std::promise<SingleObserver<MsgPtr>>>();
    auto observer = kept->get_future();
    start();
    // The promise is reached through a shared pointer because it cannot be copied, while the
    // command's function must be copyable.
    runtime->accept(named("A", std::make_shared<const Answer>("A", [kept] {
                              return Single<MsgPtr>::create([kept](SingleObserver<MsgPtr> o) {
                                  kept->set_value(std::move(o));
                              });
                          })));
    waitForHops(2);
    // Blocks until the command has handed over its observer, so the command is surely under way
    // before the subscription is disposed.
    auto completion = observer.get();
    subscription.dispose();

    std::weak_ptr<Recorder> watched = runtime;
    const auto before = runtime->updates.size();
    std::thread([&] { completion.success(named("late")); }).join();
    // The late reply still costs a hop, the third after the seed and A, but must cause no update
    // and leave nothing in the queue.
    waitForHops(3);
    EXPECT_EQ(runtime->updates.size(), before);
    EXPECT_TRUE(runtime->queue.isEmpty());

    runtime.reset();
    // `completion` is still in scope, so this also shows that a finished observer does not keep
    // the runtime alive.
    waitUntil([&] { return watched.expired(); });
}

} // namespace
