/*
 * Drives the sheet that shifts a date by year, month, day, hour, minute and second offsets, in the
 * Berlin time zone so that clock changes take part. Tests open the dialog on a date, move steppers
 * found by name, and compare the preview label, the message sent on OK and the dialog's result.
 * Offsets are counted in local wall time and then turned back into a moment, while the opening and
 * expected dates are written in UTC. The fixture's dialog is null until open has run, so the
 * helpers that look up controls depend on it.
 */
#include "info_window/date_adjuster_sheet.h"

#include "info_window/info_window_messages.h"
#include "utilities/date_extensions.h"

#include "support/date_printing.h"
#include "support/icu_default_locale.h"
#include "support/info_window_interface.h"
#include "support/local_time_zone.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using platform::Date;

// Moments in UTC; Berlin is UTC+1 in winter and UTC+2 from the last Sunday of March
// (02:00 skipped to 03:00) to the last Sunday of October (03:00 back to 02:00).
Date utc(sys_days day, nanoseconds time) {
    return Date(day) + time;
}

class DateAdjuster : public testing::Test {
protected:
    void open(Date date, TimestampType type = TimestampType::Creation) {
        // Has to come before window, which returns a dialog that already shows the date and the
        // title for the type.
        sheet.bootstrap(sent.runtime(), type, date);
        dialog = sheet.window(&infoWindow);
        ASSERT_NE(dialog, nullptr);
    }

    template <class T> T *control(const char *name) const {
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }

    // What the user's arrow clicks do: the stepper moves by `steps`.
    void step(const char *stepper, int steps) const { control<QSpinBox>(stepper)->stepBy(steps); }

    void clickOk() const {
        control<QDialogButtonBox>("buttons")->button(QDialogButtonBox::Ok)->click();
    }

    QString preview() const { return control<QLabel>("adjustedDate")->text(); }

    static QString textOf(Date date) { return QString::fromStdString(dates::string(date)); }

    // Declared first, so the zone and locale are in place before the sheet exists and last until
    // after it is gone.
    LocalTimeZone zone{"Europe/Berlin"};
    IcuDefaultLocale locale{"en_US"};
    QWidget infoWindow;
    DateAdjusterSheet sheet;
    QDialog *dialog = nullptr;
    SentMessages sent;
};

} // namespace

TEST_F(DateAdjuster, EachStepperShiftsItsComponentOfTheOpeningDate) {
    // Expected values are worked out in Berlin time. The case into a leap day opens at 22:30 UTC,
    // which is 23:30 local; 45 minutes later it is 00:15 on February 29 there, or 23:15 UTC still
    // on the 28th. Six months from 10:00 local on July 15 is 10:00 on January 15, and the change
    // from UTC+2 to UTC+1 moves that from 08:00 to 09:00 UTC.
    struct Case {
        const char *label;
        Date opening;
        const char *stepper;
        int steps;
        Date expected;
    } cases[] = {
        // A day past the month's end carries into the next month, as a calendar made from
        // components does: February 31 is March 2 in a leap year.
        {"month end plus a month", utc(2020y / 1 / 31, 9h + 250ms), "monthStepper", 1,
         utc(2020y / 3 / 2, 9h + 250ms)},
        {"leap day plus a year", utc(2020y / 2 / 29, 11h), "yearStepper", 1,
         utc(2021y / 3 / 1, 11h)},
        {"into a leap day", utc(2020y / 2 / 28, 22h + 30min), "minuteStepper", 45,
         utc(2020y / 2 / 28, 23h + 15min)},
        {"past the year's end", utc(2021y / 12 / 31, 22h + 59min + 59s), "secondStepper", 1,
         utc(2021y / 12 / 31, 23h)},
        {"back over a month start", utc(2021y / 3 / 1, 9h), "dayStepper", -1,
         utc(2021y / 2 / 28, 9h)},
        // Across a clock change a day keeps the wall time: 23 hours pass.
        {"a day over the spring change", utc(2021y / 3 / 27, 11h), "dayStepper", 1,
         utc(2021y / 3 / 28, 10h)},
        {"summer to winter keeps the wall time", utc(2021y / 7 / 15, 8h), "monthStepper", 6,
         utc(2022y / 1 / 15, 9h)},
        // 01:30 plus an hour is 02:30, which the clock skips: it reads as 03:30.
        {"into the skipped hour", utc(2021y / 3 / 28, 30min), "hourStepper", 1,
         utc(2021y / 3 / 28, 1h + 30min)},
        // 02:30 happens twice on October 31; each occurrence stays the one it was.
        {"first 02:30 plus a minute", utc(2021y / 10 / 31, 30min), "minuteStepper", 1,
         utc(2021y / 10 / 31, 31min)},
        {"second 02:30 plus a minute", utc(2021y / 10 / 31, 1h + 30min + 123456789ns),
         "minuteStepper", 1, utc(2021y / 10 / 31, 1h + 31min + 123456789ns)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own sheet, so no offset carries over from the one before.
        DateAdjusterSheet fresh;
        fresh.bootstrap(sent.runtime(), TimestampType::Modified, c.opening);
        QDialog *window = fresh.window(&infoWindow);
        ASSERT_NE(window, nullptr);
        window->findChild<QSpinBox *>(QString::fromLatin1(c.stepper))->stepBy(c.steps);
        EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("adjustedDate"))->text(),
                  textOf(c.expected));
        window->findChild<QDialogButtonBox *>(QStringLiteral("buttons"))
            ->button(QDialogButtonBox::Ok)
            ->click();
        const auto *msg = sent.only<UpdateTimestampMsg>();
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->type, TimestampType::Modified);
        // Compared as a moment and not as text, so the 250 ms and 123456789 ns of the openings
        // must survive the shift.
        EXPECT_EQ(msg->value, c.expected);
        sent.clear();
    }
}

TEST_F(DateAdjuster, OkWithEveryOffsetAtZeroSendsTheOpeningDateExactly) {
    // The second 02:30 of the autumn change, with a fraction of a second: rebuilding the
    // date from its components would lose both.
    const Date opening = utc(2021y / 10 / 31, 1h + 30min + 5s + 987654321ns);
    open(opening);
    // Moving three hours out and back gets the stepper to zero through real edits, which must
    // count the same as never touching it.
    step("hourStepper", 3);
    step("hourStepper", -3);
    clickOk();
    const auto *msg = sent.only<UpdateTimestampMsg>();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->value, opening);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DateAdjuster, OffsetsApplyToTheOpeningDateNotToTheLastPreview) {
    const Date opening = utc(2020y / 6 / 10, 8h);
    open(opening);
    // The stepper ends at 2 - 1 = 1, so the year must be 2021. Adding the stepper value to the
    // last preview would give 2022 and then 2023.
    step("yearStepper", 2);
    step("yearStepper", -1);
    EXPECT_EQ(control<QSpinBox>("yearStepper")->value(), 1);
    EXPECT_EQ(preview(), textOf(utc(2021y / 6 / 10, 8h)));
    step("hourStepper", 2);
    EXPECT_EQ(preview(), textOf(utc(2021y / 6 / 10, 10h))) << "the year offset stays";
}

TEST_F(DateAdjuster, ResetZeroesEveryStepperAndRestoresTheOpeningDate) {
    const Date opening = utc(2020y / 6 / 10, 8h + 1ms);
    open(opening);
    const char *steppers[] = {"yearStepper", "monthStepper",  "dayStepper",
                              "hourStepper", "minuteStepper", "secondStepper"};
    for (const char *stepper : steppers)
        step(stepper, 4);
    // The preview must have moved first, or the checks after the reset would pass without a reset.
    ASSERT_NE(preview(), textOf(opening));
    control<QPushButton>("resetButton")->click();
    for (const char *stepper : steppers)
        EXPECT_EQ(control<QSpinBox>(stepper)->value(), 0) << stepper;
    EXPECT_EQ(preview(), textOf(opening));
    EXPECT_TRUE(sent.all().empty());
    // OK after a reset still sends a message, carrying the opening date with its extra
    // millisecond.
    clickOk();
    ASSERT_NE(sent.only<UpdateTimestampMsg>(), nullptr);
    EXPECT_EQ(sent.only<UpdateTimestampMsg>()->value, opening);
}

TEST_F(DateAdjuster, OpensWithTheTitleAndBothDatesAndSteppersThatDoNotWrap) {
    const Date opening = utc(2020y / 6 / 10, 8h);
    open(opening, TimestampType::Modified);
    EXPECT_EQ(control<QLabel>("modalTitle")->text(), QStringLiteral("Last Modified Date"));
    EXPECT_EQ(control<QLabel>("currentDate")->text(), textOf(opening));
    EXPECT_EQ(preview(), textOf(opening));
    for (QSpinBox *stepper : dialog->findChildren<QSpinBox *>()) {
        EXPECT_EQ(stepper->value(), 0);
        // Equal reach both ways, and no wrapping: a stepper at its largest value stops there
        // instead of jumping to the most negative offset.
        EXPECT_EQ(stepper->minimum(), -stepper->maximum());
        EXPECT_FALSE(stepper->wrapping());
    }
    EXPECT_TRUE(sent.all().empty());
}

TEST_F(DateAdjuster, CancelSendsNothingAndEndsTheSheet) {
    open(utc(2020y / 6 / 10, 8h));
    sheet.beginSheet(&infoWindow);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // An offset is pending when Cancel is clicked, so the test shows that it is thrown away.
    step("dayStepper", 3);
    control<QDialogButtonBox>("buttons")->button(QDialogButtonBox::Cancel)->click();
    EXPECT_TRUE(sent.all().empty());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
}
