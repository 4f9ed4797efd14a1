#pragma once

// The sheet that sets one of the file's dates to a chosen day and time of day. It shows
// the date's value when opened; OK combines the day and the time into one date and
// sends it to the info window as an edit of that date; cancel sends nothing.
//
// Made, given its fields, shown and released on the main thread: the command runner
// sets `runtime`, `type` and `originalValue`, then `beginSheet` on the info window, and
// keeps it until the next sheet.

#include "app/elm_architecture_runtime.h"
#include "info_window/info_window_types.h"
#include "platform/date.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QDateEdit;
class QDialog;
class QLabel;
class QTimeEdit;

class DatePickerSheetController final : public QObject {
    Q_OBJECT

public:
    explicit DatePickerSheetController(QObject *parent = nullptr);
    /// Closes and deletes the sheet's window when it is still there.
    ~DatePickerSheetController() override;

    /// Where the result goes; without it OK sends nothing.
    std::function<void(MsgPtr)> runtime;
    /// Which date is set.
    std::optional<TimestampType> type;
    /// The date's value when the sheet was opened; none shows "None" and starts both
    /// pickers at the current date and time.
    std::optional<platform::Date> originalValue;

    /// The sheet's window, loaded from "DatePickerSheet" as a dialog of `parent` and
    /// filled on the first call; null when the interface file cannot be loaded.
    QDialog *window(QWidget *parent);
    /// Shows the sheet window-modal on `parent`, the info window.
    void beginSheet(QWidget *parent);

    /// OK: sends the picked day at the picked time and ends the sheet.
    void updateDate();
    /// Cancel: ends the sheet; nothing is sent.
    void abortChanges();

private:
    void windowDidLoad();
    void endSheet(int result);

    QPointer<QDialog> m_window;
    QPointer<QLabel> m_sheetTitle;
    QPointer<QDateEdit> m_datePicker;
    QPointer<QTimeEdit> m_timePicker;
    QPointer<QLabel> m_currentValue;
};
