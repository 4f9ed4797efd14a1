/*
 * Checks the sheet in which a user picks a new day and time for one of a file's dates. A test sets
 * the controller's runtime, type and original value, asks it for its dialog, sets the pickers and
 * presses a button; OK must send the picked local time as a point in time and Cancel must send
 * nothing. A fixed time zone and locale make both the shown text and the conversion predictable,
 * including the hours a clock change skips or repeats.
 */
#include "info_window/date_picker_sheet.h"

#include "info_window/info_window_messages.h"
#include "utilities/date_extensions.h"

#include "support/date_printing.h"
#include "support/icu_default_locale.h"
#include "support/info_window_interface.h"
#include "support/local_time_zone.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using platform::Date;

// Gives a time in UTC, while the pickers show Berlin time. Hours, minutes and seconds convert to
// nanoseconds without loss, so callers can add them up freely.
Date utc(sys_days day, nanoseconds time) {
    return Date(day) + time;
}

// Berlin: UTC+1 in winter, UTC+2 in summer; 02:00 is skipped on 2021-03-28 and repeated
// on 2021-10-31.
class DatePicker : public testing::Test {
protected:
    void open(std::optional<Date> original, TimestampType type = TimestampType::Creation) {
        // The fields are set before window() is called, because the title, the current value and
        // the pickers of the dialog come from them.
        sheet.runtime = sent.runtime();
        sheet.type = type;
        sheet.originalValue = original;
        dialog = sheet.window(&infoWindow);
        ASSERT_NE(dialog, nullptr);
    }

    template <class T> T *control(const char *name) const {
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }

    void click(QDialogButtonBox::StandardButton which) const {
        control<QDialogButtonBox>("buttons")->button(which)->click();
    }

    // Members are constructed in order and destroyed in reverse, so the zone and the locale are in
    // place before the sheet exists and until after it is gone.
    LocalTimeZone zone{"Europe/Berlin"};
    IcuDefaultLocale locale{"en_US"};
    QWidget infoWindow;
    DatePickerSheetController sheet;
    QDialog *dialog = nullptr;
    SentMessages sent;
};

} // namespace

TEST_F(DatePicker, ThePickersWriteTheDayAndTimeAsTheInfoWindowDoes) {
    // A day late in December separates the calendar year from the week-based year: in the US
    // reckoning this week already belongs to 2027, but the text must say 2026.
    const Date original = utc(2026y / 12 / 30, 14h + 27min + 31s);
    open(original);
    const QString shown = control<QDateEdit>("datePicker")->text() + QStringLiteral(", ") +
                          control<QTimeEdit>("timePicker")->text();
    EXPECT_EQ(shown.toStdString(), dates::string(original));
    EXPECT_EQ(control<QDateEdit>("datePicker")->text(), QStringLiteral("Dec 30, 2026"));
}

TEST_F(DatePicker, OkSendsThePickedDayAtThePickedTime) {
    // Expected times are the picked ones less Berlin's offset. In summer 13:14:15 becomes
    // 11:14:15, and in winter one second past midnight falls on the day before, at 23:00:01. The
    // skipped 02:30 moves to 03:00 summer time, which is 01:00 UTC. The repeated 02:30 is taken in
    // summer time, 00:30 UTC; the second one would be 01:30.
    struct Case {
        const char *label;
        QDate day;
        QTime time;
        Date expected;
    } cases[] = {
        {"summer", QDate(2021, 5, 4), QTime(13, 14, 15), utc(2021y / 5 / 4, 11h + 14min + 15s)},
        {"winter", QDate(2021, 1, 4), QTime(0, 0, 1), utc(2021y / 1 / 3, 23h + 1s)},
        {"skipped time: the first after the gap", QDate(2021, 3, 28), QTime(2, 30, 0),
         utc(2021y / 3 / 28, 1h)},
        {"repeated time: the first", QDate(2021, 10, 31), QTime(2, 30, 0),
         utc(2021y / 10 / 31, 30min)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        DatePickerSheetController fresh;
        fresh.runtime = sent.runtime();
        fresh.type = TimestampType::Accessed;
        // Differs from each expected result, so a sheet that sent back its original value would
        // fail.
        fresh.originalValue = utc(2000y / 1 / 1, 12h);
        QDialog *window = fresh.window(&infoWindow);
        ASSERT_NE(window, nullptr);
        window->findChild<QDateEdit *>(QStringLiteral("datePicker"))->setDate(c.day);
        window->findChild<QTimeEdit *>(QStringLiteral("timePicker"))->setTime(c.time);
        window->findChild<QDialogButtonBox *>(QStringLiteral("buttons"))
            ->button(QDialogButtonBox::Ok)
            ->click();
        const auto *msg = sent.only<UpdateTimestampMsg>();
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->type, TimestampType::Accessed);
        EXPECT_EQ(msg->value, c.expected);
        EXPECT_EQ(window->result(), QDialog::Accepted);
        sent.clear();
    }
}

TEST_F(DatePicker, OpensOnTheOriginalValue) {
    const Date original = utc(2021y / 5 / 4, 11h + 14min + 15s);
    open(original, TimestampType::Accessed);
    EXPECT_EQ(control<QLabel>("sheetTitle")->text(), QStringLiteral("Last Accessed Date"));
    EXPECT_EQ(control<QLabel>("currentValue")->text(),
              QString::fromStdString(dates::string(original)));
    EXPECT_EQ(control<QDateEdit>("datePicker")->date(), QDate(2021, 5, 4));
    // 11:14:15 UTC on a day in May is two hours later in Berlin.
    EXPECT_EQ(control<QTimeEdit>("timePicker")->time(), QTime(13, 14, 15));
    EXPECT_TRUE(sent.all().empty());
}

TEST_F(DatePicker, WithoutAnOriginalValueShowsNoneAndStartsAtNow) {
    // The start time is read somewhere inside open(), so it is enclosed by the current time with a
    // second to spare on either side.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    open(std::nullopt);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    EXPECT_EQ(control<QLabel>("currentValue")->text(), QStringLiteral("None"));
    const QDateTime picked(control<QDateEdit>("datePicker")->date(),
                           control<QTimeEdit>("timePicker")->time());
    // The lower limit is cut to a whole second, since the pickers may not keep milliseconds:
    // 10:00:04.700 becomes 10:00:04.
    EXPECT_GE(picked, before.addMSecs(-before.time().msec()));
    EXPECT_LE(picked, after);
}

TEST_F(DatePicker, PickersCoverTheFullDateRangeWithSeconds) {
    // QDateEdit's default minimum lies in September 1752 and would push this date forward, so the
    // sheet has to lower it. Noon keeps the day the same in Berlin.
    open(utc(1600y / 1 / 1, 12h));
    EXPECT_EQ(control<QDateEdit>("datePicker")->date(), QDate(1600, 1, 1))
        << "a date before 1752 is kept";
    EXPECT_LE(control<QDateEdit>("datePicker")->minimumDate(), QDate(100, 1, 1));
    EXPECT_TRUE(control<QTimeEdit>("timePicker")->displayFormat().contains(QStringLiteral("ss")));
}

TEST_F(DatePicker, CancelSendsNothingAndEndsTheSheet) {
    open(utc(2021y / 5 / 4, 11h));
    // The dialog fetched by open() is the one that must appear, so the sheet keeps one dialog
    // instead of building another.
    sheet.beginSheet(&infoWindow);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    click(QDialogButtonBox::Cancel);
    EXPECT_TRUE(sent.all().empty());
    // Rejected is also the result of a dialog that has not finished yet, so it takes the
    // visibility check below to show that the sheet ended.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DatePicker, OkWithoutRuntimeSendsNothingAndStillEndsTheSheet) {
    open(utc(2021y / 5 / 4, 11h));
    // Cleared only after the dialog exists, so the controller has to look at the runtime when OK
    // is pressed. The missing message must not keep the sheet open.
    sheet.runtime = nullptr;
    sheet.beginSheet(&infoWindow);
    click(QDialogButtonBox::Ok);
    EXPECT_TRUE(sent.all().empty());
    EXPECT_FALSE(dialog->isVisible());
}
