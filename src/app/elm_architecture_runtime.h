#pragma once

// The program's message loop. A conformer owns one state and changes it only through
// messages: update (main thread) answers the new state and one command, render shows
// the state (main thread), and call runs the command on the conformer's own serial
// queue "elm-commands", answering one message that enters the loop again.

#include "platform/error.h"
#include "platform/runtime/dispatch.h"
#include "platform/runtime/reactive/behavior_relay.h"
#include "platform/runtime/reactive/disposable.h"
#include "platform/runtime/reactive/scheduler.h"
#include "platform/runtime/reactive/single.h"
#include "utilities/queue.h"

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>

/// A message. Receivers tell messages apart by type tests (`as<M>`).
struct Msg {
    virtual ~Msg() = default;
};
/// A command: what update asks to be done outside the state.
struct Cmd {
    virtual ~Cmd() = default;
};
/// The state of a conformer.
struct State {
    virtual ~State() = default;
};

using MsgPtr = std::shared_ptr<const Msg>;
using CmdPtr = std::shared_ptr<const Cmd>;

/// `value` as an `M`, or null when it is of another type (or null).
template <class M, class Base> const M *as(const std::shared_ptr<const Base> &value) {
    return dynamic_cast<const M *>(value.get());
}

/// Nothing to do: the seed of every relay, and the reply that queues nothing.
struct Idle final : Msg {};

/// A failure for the conformer's update to show. The runtime makes it, with the error
/// and the command and no text, when a command's result fails. The error is the
/// platform error that failed the result; it is empty when only a text is given.
struct ErrorMsg final : Msg {
    ErrorMsg(std::optional<platform::Error> failure, CmdPtr failedCommand,
             std::optional<std::string> text)
        : error(std::move(failure)), cmd(std::move(failedCommand)), message(std::move(text)) {}

    std::optional<platform::Error> error;
    CmdPtr cmd;
    std::optional<std::string> message;
};

/// No command; it never reaches call.
struct None final : Cmd {};

struct DialogAbortedMsg final : Msg {};
struct ControllerLoaded final : Msg {};

/// The driving operations of the message loop, written once for every conformer.
///
/// Conformers are made with std::make_shared, set `state` and `relay` (seeded with
/// (Idle, the initial state)) before `start`, and are started once. `accept`, `loop`,
/// update, render, the state store and replies all run on the main thread; only
/// `call` runs on "elm-commands". At most one (message, state) pair is in flight, the
/// seed included; the handled message leaves the queue only after its new state has
/// been rendered and stored.
///
/// The started pipeline holds the conformer strongly until the returned subscription
/// is disposed. After that no pair is handled and late replies are dropped; a command
/// already handed to "elm-commands" still runs (it may be the user's edit) and keeps
/// the conformer alive until it ends. The pipeline always lets go of the conformer on
/// the main thread.
template <class T>
class ElmArchitectureRuntime : public std::enable_shared_from_this<ElmArchitectureRuntime<T>> {
public:
    using Pair = std::pair<MsgPtr, T>;

    virtual ~ElmArchitectureRuntime() = default;

    /// Messages that wait, in arrival order; the one being handled stays at the front.
    Queue<MsgPtr> queue;
    std::optional<T> state;
    /// The pipeline's entry; holds the latest pair fed to update.
    std::shared_ptr<platform::reactive::BehaviorRelay<Pair>> relay;

    /// The new state and exactly one command (`None` for nothing); never fails.
    virtual std::pair<T, CmdPtr> update(const MsgPtr &msg, const T &current) = 0;
    /// Runs one command on "elm-commands"; the result delivers one message or fails.
    /// An exception thrown here fails the result as well.
    virtual platform::reactive::Single<MsgPtr> call(const CmdPtr &cmd) = 0;
    /// Shows `current`; main thread.
    virtual void render(const T &current) = 0;

    /// Builds and subscribes the pipeline. The pair the relay holds (normally the seed)
    /// is handled at once: update runs before this returns, render once `scheduler`
    /// runs its task. Render, the store and replies run on `scheduler`.
    platform::reactive::Disposable
    start(std::shared_ptr<const platform::reactive::Scheduler> scheduler) {
        if (!relay)
            qFatal("ElmArchitectureRuntime: start without a relay");
        if (m_started)
            qFatal("ElmArchitectureRuntime: started twice");
        m_started = true;
        auto disposed = std::make_shared<std::atomic<bool>>(false);
        MainThreadRef pipeline(std::make_shared<Pipeline>(
            this->shared_from_this(), std::move(scheduler),
            std::make_shared<platform::dispatch::SerialQueue>("elm-commands"), disposed));
        if (!m_inFlight) {
            m_inFlight = true;
            m_inFlightFromQueue = false;
        }
        auto subscription = relay->subscribe(
            [pipeline](const Pair &pair) { handle(pipeline, pair.first, pair.second); });
        return platform::reactive::Disposable([disposed, subscription] {
            disposed->store(true);
            subscription.dispose();
        });
    }

    /// Hands one message to the loop. A caller off the main thread is served by
    /// posting the message to the main thread first, with the loop held weakly there: a
    /// message for a loop that went meanwhile is dropped.
    void accept(MsgPtr msg) {
        if (!platform::dispatch::isMainThread()) {
            platform::dispatch::onMain(
                this->weak_from_this(),
                [msg = std::move(msg)](ElmArchitectureRuntime &self) mutable {
                    self.accept(std::move(msg));
                });
            return;
        }
        queue.enqueue(std::move(msg));
        if (queue.count() == 1)
            loop();
    }

    /// Feeds the front message, with the current state, into the relay unless the
    /// queue is empty or a pair is in flight.
    void loop() {
        if (queue.isEmpty() || m_inFlight)
            return;
        if (!state || !relay)
            qFatal("ElmArchitectureRuntime: loop without a state or a relay");
        m_inFlight = true;
        m_inFlightFromQueue = true;
        relay->accept(Pair(*queue.front(), *state));
    }

private:
    struct Pipeline {
        Pipeline(std::shared_ptr<ElmArchitectureRuntime> c,
                 std::shared_ptr<const platform::reactive::Scheduler> s,
                 std::shared_ptr<platform::dispatch::SerialQueue> q,
                 std::shared_ptr<std::atomic<bool>> d)
            : conformer(std::move(c)), scheduler(std::move(s)), commands(std::move(q)),
              disposed(std::move(d)) {}

        std::shared_ptr<ElmArchitectureRuntime> conformer;
        std::shared_ptr<const platform::reactive::Scheduler> scheduler;
        std::shared_ptr<platform::dispatch::SerialQueue> commands;
        std::shared_ptr<std::atomic<bool>> disposed;
    };

    // A strong reference to the pipeline that is let go of on the main thread, since
    // the conformer it holds may own widgets and the command queue must not be
    // destroyed by its own worker.
    class MainThreadRef {
    public:
        explicit MainThreadRef(std::shared_ptr<Pipeline> pipeline)
            : m_pipeline(std::move(pipeline)) {}
        MainThreadRef(const MainThreadRef &) = default;
        MainThreadRef(MainThreadRef &&) noexcept = default;
        MainThreadRef &operator=(const MainThreadRef &) = delete;
        MainThreadRef &operator=(MainThreadRef &&) = delete;
        ~MainThreadRef() {
            if (m_pipeline && !platform::dispatch::isMainThread())
                platform::dispatch::onMain([last = std::move(m_pipeline)] {});
        }
        Pipeline *operator->() const { return m_pipeline.get(); }

    private:
        std::shared_ptr<Pipeline> m_pipeline;
    };

    // Update, on the thread that pushed the pair (main), then hop for the store.
    static void handle(const MainThreadRef &pipeline, const MsgPtr &msg, const T &current) {
        if (pipeline->disposed->load())
            return;
        ElmArchitectureRuntime &self = *pipeline->conformer;
        const bool fromQueue = self.m_inFlightFromQueue;
        auto [next, command] = self.update(msg, current);
        pipeline->scheduler->schedule(
            [pipeline, fromQueue, next = std::move(next), command = std::move(command)] {
                store(pipeline, fromQueue, next, command);
            });
    }

    // Render and store, then feed the next message; the command goes to "elm-commands".
    static void store(const MainThreadRef &pipeline, bool fromQueue, const T &next,
                      const CmdPtr &command) {
        if (pipeline->disposed->load())
            return;
        ElmArchitectureRuntime &self = *pipeline->conformer;
        self.render(next);
        self.state = next;
        if (fromQueue && !self.queue.isEmpty())
            self.queue.dequeue();
        self.m_inFlight = false;
        self.loop();
        // A null command is read as None.
        if (!command || as<None>(command))
            return;
        pipeline->commands->async([pipeline, command] { runCommand(pipeline, command); });
    }

    static void runCommand(const MainThreadRef &pipeline, const CmdPtr &command) {
        resultOf(*pipeline->conformer, command)
            .subscribe([pipeline, command](platform::reactive::SingleEvent<MsgPtr> event) {
                MsgPtr reply = event.index() == 0
                                   ? std::get<0>(std::move(event))
                                   : std::make_shared<const ErrorMsg>(std::get<1>(std::move(event)),
                                                                      command, std::nullopt);
                pipeline->scheduler->schedule(
                    [pipeline, reply = std::move(reply)] { receive(pipeline, reply); });
            });
    }

    // call's result, made inside a result of its own so that an exception thrown by
    // call fails it too (see Single::subscribe).
    static platform::reactive::Single<MsgPtr> resultOf(ElmArchitectureRuntime &self,
                                                       const CmdPtr &command) {
        using platform::reactive::SingleEvent;
        using platform::reactive::SingleObserver;
        return platform::reactive::Single<MsgPtr>::create(
            [&self, command](SingleObserver<MsgPtr> observer) {
                self.call(command).subscribe([observer](SingleEvent<MsgPtr> event) {
                    if (event.index() == 0)
                        observer.success(std::get<0>(std::move(event)));
                    else
                        observer.failure(std::get<1>(std::move(event)));
                });
            });
    }

    // A reply, on the scheduler: Idle (or null) queues nothing; either way loop.
    static void receive(const MainThreadRef &pipeline, const MsgPtr &reply) {
        if (pipeline->disposed->load())
            return;
        ElmArchitectureRuntime &self = *pipeline->conformer;
        if (reply && !as<Idle>(reply))
            self.queue.enqueue(reply);
        self.loop();
    }

    bool m_started = false;
    // Whether a pair is between its push into the relay and its store, and whether that
    // pair came from the queue (every pair but the seed). Main thread only.
    bool m_inFlight = false;
    bool m_inFlightFromQueue = false;
};
