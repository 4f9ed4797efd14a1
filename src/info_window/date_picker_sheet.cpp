#include "info_window/date_picker_sheet.h"

#include "info_window/date_sheet_title.h"
#include "info_window/info_window_messages.h"
#include "platform/ui/interface_loader.h"
#include "platform/ui/interface_objects.h"
#include "utilities/date_edit_format.h"
#include "utilities/date_extensions.h"
#include "utilities/local_date_time.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTimeEdit>

DatePickerSheetController::DatePickerSheetController(QObject *parent) : QObject(parent) {}

DatePickerSheetController::~DatePickerSheetController() {
    delete m_window.data();
}

QDialog *DatePickerSheetController::window(QWidget *parent) {
    if (m_window)
        return m_window;
    platform::InterfaceLoader loader;
    m_window =
        qobject_cast<QDialog *>(loader.loadInterface(QStringLiteral("DatePickerSheet"), parent));
    if (!m_window)
        return nullptr;
    windowDidLoad();
    return m_window;
}

void DatePickerSheetController::beginSheet(QWidget *parent) {
    if (QDialog *sheet = window(parent))
        sheet->open();
}

void DatePickerSheetController::windowDidLoad() {
    m_sheetTitle = platform::requiredChild<QLabel>(*m_window, "sheetTitle");
    m_datePicker = platform::requiredChild<QDateEdit>(*m_window, "datePicker");
    m_timePicker = platform::requiredChild<QTimeEdit>(*m_window, "timePicker");
    m_currentValue = platform::requiredChild<QLabel>(*m_window, "currentValue");
    auto *buttons = platform::requiredChild<QDialogButtonBox>(*m_window, "buttons");
    connect(buttons, &QDialogButtonBox::accepted, this, &DatePickerSheetController::updateDate);
    connect(buttons, &QDialogButtonBox::rejected, this, &DatePickerSheetController::abortChanges);

    // The pickers show the day and the time in the locale's styles, as the info window.
    m_datePicker->setDisplayFormat(qtDateTimeFormat(
        platform::datePattern(platform::DateFormatStyle::Medium, platform::DateFormatStyle::None)));
    m_timePicker->setDisplayFormat(qtDateTimeFormat(
        platform::datePattern(platform::DateFormatStyle::None, platform::DateFormatStyle::Medium)));
    if (type)
        m_sheetTitle->setText(dateSheetTitle(*type));
    const QDateTime start = (originalValue ? localDateTime(*originalValue) : std::nullopt)
                                .value_or(QDateTime::currentDateTime());
    m_datePicker->setDate(start.date());
    m_timePicker->setTime(start.time());
    m_currentValue->setText(originalValue ? QString::fromStdString(dates::string(*originalValue))
                                          : QStringLiteral("None"));
}

void DatePickerSheetController::updateDate() {
    if (runtime && type) {
        // Noon lies inside the picked day in every time zone, whatever its clock changes.
        const platform::Date day = dateOf(QDateTime(m_datePicker->date(), QTime(12, 0)));
        // Only the day is taken from the noon date; 10 March with 08:30:15 in the time picker is
        // sent as 10 March, 08:30:15. Whole seconds are passed on, so a fraction in the original
        // value is not carried over.
        const QTime time = m_timePicker->time();
        // When atTime gives no date, no message is sent, yet the sheet still closes as accepted.
        if (const auto combined = dates::atTime(day, time.hour(), time.minute(), time.second()))
            runtime(std::make_shared<UpdateTimestampMsg>(*type, *combined));
    }
    endSheet(QDialog::Accepted);
}

void DatePickerSheetController::abortChanges() {
    endSheet(QDialog::Rejected);
}

void DatePickerSheetController::endSheet(int result) {
    if (m_window)
        m_window->done(result);
}
