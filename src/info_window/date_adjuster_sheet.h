#pragma once

// The sheet that shifts one of the file's dates by whole years, months, days, hours,
// minutes and seconds. Six steppers hold the offsets from the date the sheet was opened
// with, a preview shows the result after every step, and OK sends it to the info window
// as an edit of that date; cancel sends nothing.
//
// Made, bootstrapped, shown and released on the main thread: the command runner
// bootstraps it, then `beginSheet` on the info window, and keeps it until the next sheet.

#include "app/elm_architecture_runtime.h"
#include "info_window/date_adjustment.h"
#include "info_window/info_window_types.h"
#include "platform/date.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QDialog;
class QLabel;
class QSpinBox;

class DateAdjusterSheet final : public QObject {
    Q_OBJECT

public:
    explicit DateAdjusterSheet(QObject *parent = nullptr);
    /// Closes and deletes the sheet's window when it is still there.
    ~DateAdjusterSheet() override;

    /// Sets where the result goes, which date is adjusted and the date to start from.
    /// Called before the window is loaded.
    void bootstrap(std::function<void(MsgPtr)> runtime, TimestampType type, platform::Date date);

    /// The sheet's window, loaded from "DateAdjusterSheet" as a dialog of `parent` and
    /// filled on the first call; null when the interface file cannot be loaded.
    QDialog *window(QWidget *parent);
    /// Shows the sheet window-modal on `parent`, the info window.
    void beginSheet(QWidget *parent);

    /// `sender`, whose tag names its component (0 years to 5 seconds), holds a new
    /// offset; a stepper of any other tag changes nothing.
    void onStepperUpdated(QSpinBox *sender);
    /// Every offset back to 0, and the preview to the opening date.
    void resetCounters();
    /// OK: sends the adjusted date and ends the sheet.
    void applyAdjustment();
    /// Cancel: ends the sheet; nothing is sent.
    void abortAdjustment();

private:
    void windowDidLoad();
    void showAdjustedDate();
    void endSheet(int result);

    std::function<void(MsgPtr)> m_runtime;
    std::optional<platform::Date> m_value;
    std::optional<TimestampType> m_type;
    DateOffsets m_offsets{};

    QPointer<QDialog> m_window;
    QPointer<QLabel> m_modalTitle;
    std::array<QPointer<QSpinBox>, 6> m_steppers;
    QPointer<QLabel> m_currentDate;
    QPointer<QLabel> m_adjustedDate;
    QPointer<QWidget> m_okButton;
};
