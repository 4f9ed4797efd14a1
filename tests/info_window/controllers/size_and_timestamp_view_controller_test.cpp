/*
 * Checks the pane that shows a file's sizes and its four dates, and the messages its date pop-ups
 * send. One fake state plays both the size and the timestamp interface; tests change its fields
 * and render again to see the labels, marks and pop-up titles follow. Choices are made by emitting
 * the pop-up's signal with an item index, and the record of sent messages is then compared with
 * the one message expected, or with none. Expected texts are built with the same formatters under
 * a fixed locale, so they do not vary with the user's settings.
 */
#include "info_window/controllers/size_and_timestamp_view_controller.h"

#include "info_window/info_window_messages.h"
#include "utilities/date_extensions.h"

#include "support/date_printing.h"
#include "support/icu_default_locale.h"
#include "support/info_window_interface.h"
#include "support/log_capture.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono;
using Date = FileTimestampsState::Date;

// The three dates all differ, so a pop-up that shows or copies the wrong one cannot pass by
// chance. Times are counted from midnight UTC.
const Date createdAt = Date(sys_days(2020y / 1 / 31)) + 9h;
const Date modifiedAt = Date(sys_days(2021y / 6 / 1)) + 15h + 30min;
const Date accessedAt = Date(sys_days(2022y / 2 / 3)) + 4h;

// One file's sizes and dates as the pane reads them.
struct FakeFileState final : FileSizesState, FileTimestampsState {
    // The defaults add up: the data and resource sizes give 2,000,000 and 1,003,520 + 999,424 =
    // 2,002,944, the two numbers of the total.
    FileSize totalSize{2'000'000, 2'002'944};
    std::optional<FileSize> dataSize = FileSize{1'000'000, 1'003'520};
    std::optional<FileSize> resourceSize = FileSize{1'000'000, 999'424};
    FileType type = FileType::Regular;
    // Each tracker starts at its date, and a test makes an edit by assigning to its value. The
    // backup date starts empty, which stands for a file without a backup.
    ChangeTracker<Date> createdDate{createdAt};
    ChangeTracker<Date> modifiedDate{modifiedAt};
    ChangeTracker<Date> accessedDate{accessedAt};
    ChangeTracker<Date> lastBackupDate{std::nullopt};

    FileSize total() const override { return totalSize; }
    std::optional<FileSize> data() const override { return dataSize; }
    std::optional<FileSize> resource() const override { return resourceSize; }
    FileType fileType() const override { return type; }
    const ChangeTracker<Date> &created() const override { return createdDate; }
    const ChangeTracker<Date> &modified() const override { return modifiedDate; }
    const ChangeTracker<Date> &accessed() const override { return accessedDate; }
    const ChangeTracker<Date> &lastBackup() const override { return lastBackupDate; }
};

// The size must hold a value, because it is read without a check; callers handle a missing
// resource fork themselves.
QString textOf(const std::optional<FileSize> &size) {
    return QString::fromStdString(FileSizeFormatter().string(*size).value_or(""));
}

QString textOf(Date date) {
    return QString::fromStdString(dates::string(date));
}

class SizesAndDatesPane : public PaneTest<SizeAndTimestampViewController> {
protected:
    SizesAndDatesPane() : PaneTest("sizeAndTimestamps") {}

    void render() const {
        // The state converts to both interfaces, so the cast picks which render overload is
        // called. Both calls are needed to refresh the whole pane.
        pane->render(static_cast<const FileSizesState &>(state));
        pane->render(static_cast<const FileTimestampsState &>(state));
    }

    // A size label may cut its text to its width; the whole text is its tooltip.
    QString text(const char *label) const { return control<QLabel>(label)->toolTip(); }
    bool shown(const char *name) const { return !control<QWidget>(name)->isHidden(); }

    // The user's choice of item `index` in a pop-up.
    void choose(const char *popup, int index) const {
        // Only the signal is emitted and the pop-up's own index stays where it was, so the pane
        // has to act on the index that comes with the signal.
        auto *box = control<QComboBox>(popup);
        ASSERT_NE(box, nullptr) << popup;
        Q_EMIT box->activated(index);
    }

    // Sizes and dates are written by locale, so this has to be in force for both the pane's texts
    // and the expected ones.
    IcuDefaultLocale locale{"en_US"};
    FakeFileState state;
};

} // namespace

TEST_F(SizesAndDatesPane, OnlyARegularFileShowsItsDataAndResourceRows) {
    // The order alternates on purpose between types with and without rows: rows hidden for the
    // folder must return for the regular file and go again for the package. The second regular
    // file follows one that had a resource size, so an old text left in the label would show up.
    struct Case {
        const char *label;
        FileType type;
        std::optional<FileSize> resource;
        bool rows;
    } cases[] = {
        {"folder", FileType::Directory, std::nullopt, false},
        {"regular file with a resource fork", FileType::Regular, FileSize{10, 4096}, true},
        {"package", FileType::Package, std::nullopt, false},
        {"alias", FileType::Alias, std::nullopt, false},
        {"regular file without a resource fork", FileType::Regular, std::nullopt, true},
        {"symbolic link", FileType::SymbolicLink, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        state.type = c.type;
        state.resourceSize = c.resource;
        render();
        EXPECT_EQ(text("totalSize"), textOf(state.totalSize));
        for (const char *row : {"dataSize", "dataLabel", "resourceSize", "resourceLabel"})
            EXPECT_EQ(shown(row), c.rows) << row;
        // For the other types only the hiding matters, so the texts of the hidden rows are not
        // compared.
        if (!c.rows)
            continue;
        EXPECT_EQ(text("dataSize"), textOf(state.dataSize));
        EXPECT_EQ(text("resourceSize"),
                  c.resource ? textOf(c.resource) : QStringLiteral("No Resource Fork"));
    }
    EXPECT_TRUE(sent.all().empty()) << "a render sends nothing";
}

TEST_F(SizesAndDatesPane, DatePopUpsShowTheCurrentValuesAndWhatTheyCopy) {
    render();
    struct Case {
        const char *popup;
        Date value;
        // Created and accessed copy from the modified date, while modified copies from the created
        // date, because copying from itself would change nothing. The title carries the value that
        // would be copied.
        QString copyTitle;
    } cases[] = {
        {"created", createdAt, "Copy from Modifed Date (" + textOf(modifiedAt) + ")"},
        {"modified", modifiedAt, "Copy from Created Date (" + textOf(createdAt) + ")"},
        {"accessed", accessedAt, "Copy from Modifed Date (" + textOf(modifiedAt) + ")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.popup);
        auto *popup = control<QComboBox>(c.popup);
        EXPECT_EQ(popup->currentIndex(), 0);
        EXPECT_EQ(popup->itemText(0), textOf(c.value));
        EXPECT_EQ(popup->itemText(3), c.copyTitle);
    }
    EXPECT_EQ(control<QComboBox>("lastBackup")->itemText(0), QStringLiteral("No Backups Found"));
    // The single item means the backup date offers nothing to choose but its current value.
    EXPECT_EQ(control<QComboBox>("lastBackup")->count(), 1);

    // The same item must change from the fixed text to the date once there is one.
    state.lastBackupDate.value = accessedAt;
    render();
    EXPECT_EQ(control<QComboBox>("lastBackup")->itemText(0), textOf(accessedAt));
}

TEST_F(SizesAndDatesPane, ModifiedMarksShowOnlyForEditedDates) {
    render();
    const char *marks[] = {"createdModified", "modifiedModified", "accessedModified",
                           "lastBackupModified"};
    for (const char *mark : marks)
        EXPECT_FALSE(shown(mark)) << mark;

    // The mark depends on the value differing from the starting one, not on how it was changed.
    // Created moves to another date and the backup goes from none to a date; the other two stay as
    // they were and keep their marks hidden.
    state.createdDate.value = modifiedAt;
    state.lastBackupDate.value = accessedAt; // absent before: an edit
    render();
    EXPECT_TRUE(shown("createdModified"));
    EXPECT_FALSE(shown("modifiedModified"));
    EXPECT_FALSE(shown("accessedModified"));
    EXPECT_TRUE(shown("lastBackupModified"));
    EXPECT_EQ(control<QComboBox>("created")->itemText(0), textOf(modifiedAt));

    // Assigning the starting date again counts as no edit, so the mark must go away even though
    // the value was written twice.
    state.createdDate.value = createdAt;
    render();
    EXPECT_FALSE(shown("createdModified")) << "back to the value on disk";
}

TEST_F(SizesAndDatesPane, EachChoiceSendsItsOneMessage) {
    render();
    using Check = std::function<bool(const SentMessages &)>;
    // Builds a check for one expected message. The inner lambda copies type and value, since both
    // are parameters that are gone by the time the check runs.
    auto updates = [](TimestampType type, Date value) -> Check {
        return [=](const SentMessages &s) {
            auto *msg = s.only<UpdateTimestampMsg>();
            return msg && msg->type == type && msg->value == value;
        };
    };
    auto picks = [](TimestampType type) -> Check {
        return [=](const SentMessages &s) {
            auto *msg = s.only<ExplicitTimestampUpdateMsg>();
            return msg && msg->type == type;
        };
    };
    auto adjusts = [](TimestampType type) -> Check {
        return [=](const SentMessages &s) {
            auto *msg = s.only<AdjustTimestampMsg>();
            return msg && msg->type == type;
        };
    };
    // Item 3 copies another date, item 5 asks for an explicit date and item 6 for an adjustment.
    // For created, item 3 must send the modified date, the value its title promises.
    const struct {
        const char *popup;
        int index;
        Check check;
    } cases[] = {
        {"created", 3, updates(TimestampType::Creation, modifiedAt)},
        {"created", 5, picks(TimestampType::Creation)},
        {"created", 6, adjusts(TimestampType::Creation)},
        {"modified", 3, updates(TimestampType::Modified, createdAt)},
        {"modified", 5, picks(TimestampType::Modified)},
        {"modified", 6, adjusts(TimestampType::Modified)},
        {"accessed", 3, updates(TimestampType::Accessed, modifiedAt)},
        {"accessed", 5, picks(TimestampType::Accessed)},
        {"accessed", 6, adjusts(TimestampType::Accessed)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.popup << " item " << c.index);
        // The choices only send messages and the fake state never changes, so one render serves
        // all cases; only the record has to be emptied.
        sent.clear();
        choose(c.popup, c.index);
        EXPECT_TRUE(c.check(sent));
    }
}

TEST_F(SizesAndDatesPane, NowSendsTheTimeOfTheChoice) {
    render();
    // The first element names std::pair because the list's element type is deduced from it; the
    // plain braces after it then convert to that type.
    for (auto [popup, type] : {std::pair{"created", TimestampType::Creation},
                               {"modified", TimestampType::Modified},
                               {"accessed", TimestampType::Accessed}}) {
        SCOPED_TRACE(popup);
        sent.clear();
        // The time sent cannot be known beforehand, so it is enclosed by two readings of the same
        // clock. The limits are inclusive because the clock may not advance between two readings.
        const auto before = system_clock::now();
        choose(popup, 2);
        const auto after = system_clock::now();
        auto *msg = sent.only<UpdateTimestampMsg>();
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->type, type);
        EXPECT_GE(msg->value, before);
        EXPECT_LE(msg->value, after);
    }
}

TEST_F(SizesAndDatesPane, TheCurrentValueOrABadTagSendsNothing) {
    render();
    LogCapture log;
    const char *skipped = "skipping set of date because we selected the current value";
    // Item 0 is the value already shown. For the backup date that is the "No Backups Found" text,
    // which is skipped in the same way, so the log holds the line twice.
    for (const char *popup : {"created", "lastBackup"}) {
        choose(popup, 0);
        EXPECT_TRUE(sent.all().empty()) << popup;
    }
    EXPECT_EQ(log.texts(platform::log::Severity::Debug),
              (std::vector<std::string>{skipped, skipped}));

    auto *popup = control<QComboBox>("modified");
    // The pop-up's tag property tells the pane which date a choice is for. It is replaced after
    // the render, so the pane has to read it at the time of the choice and ignore a number it does
    // not know.
    for (int tag : {4, -1}) {
        SCOPED_TRACE(tag);
        popup->setProperty("tag", tag);
        // These are the items that do send something under a good tag; item 0 would be silent
        // anyway and prove nothing.
        for (int index : {2, 3, 5, 6})
            choose("modified", index);
        EXPECT_TRUE(sent.all().empty());
    }
}

TEST_F(SizesAndDatesPane, NothingIsSentBeforeTheWindowSetsTheRuntime) {
    render();
    // The pop-ups are already filled, so the null runtime is the only reason left for sending
    // nothing.
    pane->runtime = nullptr;
    for (int index : {2, 3, 5, 6})
        choose("created", index);
    EXPECT_TRUE(sent.all().empty());
}
