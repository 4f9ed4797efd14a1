#include "list_window/file_drop_destination.h"

#include "platform/runtime/process_info.h"
#include "support/log_capture.h"
#include "utilities/path.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using platform::log::Severity;

namespace {

constexpr Qt::DropActions kEveryAction = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

struct Delivery {
    std::vector<QUrl> files;
    std::thread::id thread;
};

// What reached a delegate, kept apart from it so that it can be read after the delegate
// went.
struct DeliveryRecord {
    std::mutex mutex;
    std::vector<Delivery> deliveries;

    std::vector<Delivery> read() {
        std::lock_guard lock(mutex);
        return deliveries;
    }
};

class RecordingDelegate : public FileDropDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<DeliveryRecord> record)
        : m_record(std::move(record)) {}

    void dropped(std::vector<QUrl> files) override {
        std::lock_guard lock(m_record->mutex);
        m_record->deliveries.push_back({std::move(files), std::this_thread::get_id()});
    }

private:
    std::shared_ptr<DeliveryRecord> m_record;
};

// Holds every thread of the background pool until resumed, at the latest when it goes,
// so that a test acts between a drop and its delivery.
class PausedBackgroundPool {
public:
    PausedBackgroundPool() : m_resumed(m_resume.get_future().share()) {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([started = m_started, resumed = m_resumed] {
                ++*started;
                resumed.wait();
            });
    }
    ~PausedBackgroundPool() { resume(); }
    PausedBackgroundPool(const PausedBackgroundPool &) = delete;
    PausedBackgroundPool &operator=(const PausedBackgroundPool &) = delete;

    [[nodiscard]] bool holdsEveryThread() const {
        return QTest::qWaitFor([&] { return m_started->load() == m_threads; });
    }

    void resume() {
        if (!m_isResumed)
            m_resume.set_value();
        m_isResumed = true;
    }

private:
    const int m_threads = QThreadPool::globalInstance()->maxThreadCount();
    std::shared_ptr<std::atomic<int>> m_started = std::make_shared<std::atomic<int>>(0);
    std::promise<void> m_resume;
    std::shared_future<void> m_resumed;
    bool m_isResumed = false;
};

bool drainBackgroundPool() {
    return QThreadPool::globalInstance()->waitForDone(10000);
}

// A text/uri-list as file managers write it: encoded URLs, each line ended by CRLF.
void setUriList(QMimeData &data, const std::vector<QByteArray> &urls) {
    QByteArray list;
    for (const QByteArray &url : urls)
        list += url + "\r\n";
    data.setData(QStringLiteral("text/uri-list"), list);
}

QByteArray encodedFileUrl(const char *path) {
    return QUrl::fromLocalFile(QString::fromUtf8(path)).toEncoded();
}

// The handlers called as Qt calls them on a real drag. Sending the events instead would
// route a drop to the drag manager's current target, which only a real drag sets.
class ExposedDropDestination : public FileDropDestination {
public:
    using FileDropDestination::dragEnterEvent;
    using FileDropDestination::dragMoveEvent;
    using FileDropDestination::dropEvent;
};

// The view's answer to an event of `type` carrying `data`: the action it accepted, or
// nothing when it ignored the event.
std::optional<Qt::DropAction> answer(ExposedDropDestination &view, QEvent::Type type,
                                     const QMimeData &data, Qt::DropActions actions) {
    const QPoint centre(5, 5);
    if (type == QEvent::DragEnter) {
        QDragEnterEvent event(centre, actions, &data, Qt::LeftButton, Qt::NoModifier);
        view.dragEnterEvent(&event);
        return event.isAccepted() ? std::optional(event.dropAction()) : std::nullopt;
    }
    if (type == QEvent::DragMove) {
        QDragMoveEvent event(centre, actions, &data, Qt::LeftButton, Qt::NoModifier);
        view.dragMoveEvent(&event);
        return event.isAccepted() ? std::optional(event.dropAction()) : std::nullopt;
    }
    QDropEvent event(centre, actions, &data, Qt::LeftButton, Qt::NoModifier);
    view.dropEvent(&event);
    return event.isAccepted() ? std::optional(event.dropAction()) : std::nullopt;
}

std::optional<Qt::DropAction> drop(ExposedDropDestination &view, const QMimeData &data,
                                   Qt::DropActions actions = kEveryAction) {
    return answer(view, QEvent::Drop, data, actions);
}

bool contains(const std::vector<std::string> &texts, const std::string &fragment) {
    return std::ranges::any_of(
        texts, [&](const std::string &text) { return text.find(fragment) != std::string::npos; });
}

class FileDropDestinationTest : public ::testing::Test {
protected:
    FileDropDestinationTest() { view->delegate = std::make_shared<RecordingDelegate>(record); }

    // Nothing a test queued runs on into the next one.
    void TearDown() override { ASSERT_TRUE(drainBackgroundPool()); }

    LogCapture log;
    std::shared_ptr<DeliveryRecord> record = std::make_shared<DeliveryRecord>();
    std::unique_ptr<ExposedDropDestination> view = std::make_unique<ExposedDropDestination>();
};

TEST_F(FileDropDestinationTest, DragIsTakenAsACopyOnlyWhenItCarriesALocalFileAndOffersACopy) {
    struct Case {
        const char *label;
        std::optional<std::vector<QByteArray>> urls; // absent: plain text, no URI list
        Qt::DropActions actions;
        bool taken;
    } cases[] = {
        {"a local file, every action offered", {{"file:///home/u/notes.txt"}}, kEveryAction, true},
        {"a local file, copy only", {{"file:///home/u/notes.txt"}}, Qt::CopyAction, true},
        {"a local file after remote ones",
         {{"https://host/a.txt", "file://localhost/tmp/x"}},
         kEveryAction,
         true},
        {"a local file, move only: taking it would delete it",
         {{"file:///home/u/notes.txt"}},
         Qt::MoveAction,
         false},
        {"web URLs only", {{"http://host/a.txt", "https://host/b.txt"}}, kEveryAction, false},
        {"a file URL naming another host", {{"file://otherhost/etc/passwd"}}, kEveryAction, false},
        {"no URI list", std::nullopt, kEveryAction, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QMimeData data;
        if (c.urls)
            setUriList(data, *c.urls);
        else
            data.setText(QStringLiteral("file:///home/u/notes.txt"));
        const std::optional<Qt::DropAction> expected =
            c.taken ? std::optional(Qt::CopyAction) : std::nullopt;
        EXPECT_EQ(answer(*view, QEvent::DragEnter, data, c.actions), expected);
        EXPECT_EQ(answer(*view, QEvent::DragMove, data, c.actions), expected);
    }
    EXPECT_TRUE(log.contains("dragging entered view."));
}

TEST_F(FileDropDestinationTest, DropHandsOnTheLocalFilesInOrderOffTheMainThreadAfterReturning) {
    const QByteArray questionMark = encodedFileUrl("/tmp/drop/what?.txt");
    ASSERT_NE(questionMark.indexOf("%3F"), -1);
    QMimeData data;
    setUriList(data, {
                         encodedFileUrl("/tmp/drop/a #1.txt"),
                         "https://host/home/u/notes.txt",
                         questionMark,
                         "file://otherhost/etc/passwd",
                         "file://LOCALHOST/tmp/x",
                         "sftp://user:secret@host/home/u/notes.txt",
                         // Latin-1 "café.txt": not UTF-8.
                         "file:///tmp/drop/caf%E9.txt",
                     });

    PausedBackgroundPool paused;
    ASSERT_TRUE(paused.holdsEveryThread());
    EXPECT_EQ(drop(*view, data), Qt::CopyAction);
    EXPECT_TRUE(record->read().empty());
    paused.resume();
    ASSERT_TRUE(drainBackgroundPool());

    const std::vector<Delivery> deliveries = record->read();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_NE(deliveries[0].thread, std::this_thread::get_id());
    std::vector<std::string> paths;
    for (const QUrl &file : deliveries[0].files) {
        EXPECT_EQ(file.scheme(), QStringLiteral("file"));
        EXPECT_TRUE(file.host().isEmpty()) << file.toEncoded().toStdString();
        paths.push_back(Path{{}, file}.fsPath());
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/drop/a #1.txt", "/tmp/drop/what?.txt",
                                               "/tmp/x", "/tmp/drop/caf\xE9.txt"}));

    const std::vector<std::string> debug = log.texts(Severity::Debug);
    EXPECT_TRUE(contains(debug, "found results. [file:///tmp/drop/a%20%231.txt, "));
    EXPECT_TRUE(contains(debug, "https://host/home/u/notes.txt"));
    EXPECT_TRUE(contains(debug, "file://otherhost/etc/passwd"));
    EXPECT_TRUE(contains(debug, "sftp://user@host/home/u/notes.txt"));
    EXPECT_FALSE(log.contains("secret"));
}

TEST_F(FileDropDestinationTest, DropWithoutLocalFilesIsIgnoredAndDeliversNothing) {
    struct Case {
        const char *label;
        std::optional<std::vector<QByteArray>> urls; // absent: plain text, no URI list
        Qt::DropActions actions;
        Severity severity;
        const char *logged;
    } cases[] = {
        {"no URI list", std::nullopt, kEveryAction, Severity::Warning,
         "no supported pasteboard type available."},
        {"an empty URI list",
         {{""}},
         kEveryAction,
         Severity::Warning,
         "no results for available type"},
        {"remote URLs only",
         {{"https://host/a.txt", "sftp://host/b.txt", "file://otherhost/etc/passwd"}},
         kEveryAction,
         Severity::Debug,
         "no files dropped"},
        {"a URL that is not valid",
         {{"http://[::1/x"}},
         kEveryAction,
         Severity::Debug,
         "no files dropped"},
        {"a local file offered for a move only",
         {{"file:///home/u/notes.txt"}},
         Qt::MoveAction,
         Severity::Debug,
         "the drag offers no copy; drop refused"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QMimeData data;
        if (c.urls)
            setUriList(data, *c.urls);
        else
            data.setText(QStringLiteral("file:///home/u/notes.txt"));
        EXPECT_EQ(drop(*view, data, c.actions), std::nullopt);
        EXPECT_TRUE(contains(log.texts(c.severity), c.logged));
    }
    ASSERT_TRUE(drainBackgroundPool());
    EXPECT_TRUE(record->read().empty());
}

TEST_F(FileDropDestinationTest, HandOverAfterTheViewOrDelegateWentDeliversNothing) {
    enum class Gone { View, Delegate, NoDelegateEver };
    for (Gone gone : {Gone::View, Gone::Delegate, Gone::NoDelegateEver}) {
        SCOPED_TRACE(static_cast<int>(gone));
        auto destination = std::make_unique<ExposedDropDestination>();
        auto receiver = std::make_shared<RecordingDelegate>(record);
        if (gone != Gone::NoDelegateEver)
            destination->delegate = receiver;
        QMimeData data;
        setUriList(data, {"file:///home/u/notes.txt"});

        PausedBackgroundPool paused;
        ASSERT_TRUE(paused.holdsEveryThread());
        EXPECT_EQ(drop(*destination, data), Qt::CopyAction);
        if (gone == Gone::View) {
            // The delegate lives on, as a controller can outlive its view.
            destination.reset();
        } else {
            destination->delegate.reset();
            receiver.reset();
        }
        paused.resume();
        ASSERT_TRUE(drainBackgroundPool());
    }
    EXPECT_TRUE(record->read().empty());
}

TEST(FileDropDestination, ConstructionLogsThePasteboardTypesOfTheVersion) {
    struct Case {
        platform::OperatingSystemVersion version;
        const char *logged;
    } cases[] = {
        {{10, 13, 0}, "registering for modern pasteboard types..."},
        {{14, 2, 1}, "registering for modern pasteboard types..."},
        {{10, 12, 6}, "registering for legacy pasteboard types..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.logged);
        const platform::ScopedOperatingSystemVersion version(c.version);
        const LogCapture log;
        const FileDropDestination destination;
        EXPECT_EQ(log.texts(Severity::Debug), std::vector<std::string>{c.logged});
        EXPECT_TRUE(destination.acceptDrops());
    }
}

} // namespace
