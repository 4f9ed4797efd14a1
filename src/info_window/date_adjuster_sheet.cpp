#include "info_window/date_adjuster_sheet.h"

#include "info_window/date_sheet_title.h"
#include "info_window/info_window_messages.h"
#include "platform/ui/interface_loader.h"
#include "platform/ui/interface_objects.h"
#include "utilities/date_extensions.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// The steppers by tag, which is also the index of their offset.
constexpr const char *stepperNames[] = {"yearStepper", "monthStepper",  "dayStepper",
                                        "hourStepper", "minuteStepper", "secondStepper"};

// No date becomes an empty string, which leaves the label blank.
QString textOf(const std::optional<platform::Date> &date) {
    return date ? QString::fromStdString(dates::string(*date)) : QString();
}

} // namespace

DateAdjusterSheet::DateAdjusterSheet(QObject *parent) : QObject(parent) {}

// The QPointer is null when the parent has already destroyed the dialog, and deleting null does
// nothing.
DateAdjusterSheet::~DateAdjusterSheet() {
    delete m_window.data();
}

void DateAdjusterSheet::bootstrap(std::function<void(MsgPtr)> runtime, TimestampType type,
                                  platform::Date date) {
    m_runtime = std::move(runtime);
    m_type = type;
    m_value = date;
    m_offsets = {};
}

QDialog *DateAdjusterSheet::window(QWidget *parent) {
    if (m_window)
        return m_window;
    platform::InterfaceLoader loader;
    // The cast also gives null when the loaded widget is not a dialog, and beginSheet then shows
    // nothing.
    m_window =
        qobject_cast<QDialog *>(loader.loadInterface(QStringLiteral("DateAdjusterSheet"), parent));
    if (!m_window)
        return nullptr;
    windowDidLoad();
    return m_window;
}

void DateAdjusterSheet::beginSheet(QWidget *parent) {
    if (QDialog *sheet = window(parent))
        sheet->open();
}

void DateAdjusterSheet::windowDidLoad() {
    m_modalTitle = platform::requiredChild<QLabel>(*m_window, "modalTitle");
    m_currentDate = platform::requiredChild<QLabel>(*m_window, "currentDate");
    m_adjustedDate = platform::requiredChild<QLabel>(*m_window, "adjustedDate");
    for (size_t tag = 0; tag < m_steppers.size(); ++tag) {
        m_steppers[tag] = platform::requiredChild<QSpinBox>(*m_window, stepperNames[tag]);
        // QSpinBox tells of the user's arrow steps, wheel turns and typing only through
        // valueChanged; every value the sheet sets itself is set under a signal blocker.
        connect(m_steppers[tag], &QSpinBox::valueChanged, this,
                [this, stepper = m_steppers[tag]] { onStepperUpdated(stepper); });
    }
    auto *buttons = platform::requiredChild<QDialogButtonBox>(*m_window, "buttons");
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &DateAdjusterSheet::applyAdjustment);
    connect(buttons, &QDialogButtonBox::rejected, this, &DateAdjusterSheet::abortAdjustment);
    connect(platform::requiredChild<QPushButton>(*m_window, "resetButton"), &QPushButton::clicked,
            this, &DateAdjusterSheet::resetCounters);

    if (m_type)
        m_modalTitle->setText(dateSheetTitle(*m_type));
    m_currentDate->setText(textOf(m_value));
    resetCounters();
}

void DateAdjusterSheet::resetCounters() {
    for (const QPointer<QSpinBox> &stepper : m_steppers) {
        // Without the blocker each setValue(0) would call onStepperUpdated and draw a half-reset
        // preview: from 1 year and 2 months, first the date with 0 years and still 2 months.
        const QSignalBlocker blocker(stepper.data());
        stepper->setValue(0);
    }
    m_offsets = {};
    showAdjustedDate();
}

void DateAdjusterSheet::onStepperUpdated(QSpinBox *sender) {
    const std::optional<int> tag = platform::tagOf(*sender);
    if (!tag || *tag < 0 || *tag >= static_cast<int>(m_offsets.size()))
        return;
    m_offsets[static_cast<size_t>(*tag)] = sender->value();
    showAdjustedDate();
}

// Always starts from m_value, so steps do not build on each other: January 31 with the month
// stepper at 1 and then 2 ends on March 31, not one month after the early March date shown
// between.
void DateAdjusterSheet::showAdjustedDate() {
    const std::optional<platform::Date> adjusted =
        m_value ? adjustedDate(*m_value, m_offsets) : std::nullopt;
    m_adjustedDate->setText(textOf(adjusted));
    // Past the calendar's range there is no date to send.
    m_okButton->setEnabled(adjusted.has_value());
}

void DateAdjusterSheet::applyAdjustment() {
    const std::optional<platform::Date> adjusted =
        m_value ? adjustedDate(*m_value, m_offsets) : std::nullopt;
    if (m_runtime && m_type && adjusted)
        m_runtime(std::make_shared<UpdateTimestampMsg>(*m_type, *adjusted));
    endSheet(QDialog::Accepted);
}

void DateAdjusterSheet::abortAdjustment() {
    endSheet(QDialog::Rejected);
}

// The window may already be gone with its parent, hence the check.
void DateAdjusterSheet::endSheet(int result) {
    if (m_window)
        m_window->done(result);
}
