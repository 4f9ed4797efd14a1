/*
 * Loads a form from Qt Designer XML and checks the two custom controls on it: a check box that
 * shows a state but takes no input from the user, and a label that replaces its text by an entry
 * from a strings table. The fixture builds and shows a new form for each test, so no test sees the
 * state another has left. Plain check boxes serve as the measure for the button, both for the
 * input it gets and for how it looks. The last tests drive a label directly, without a form.
 */
#include "app/register_interface_classes.h"
#include "controls/immutable_button.h"
#include "controls/localized_text_field.h"
#include "platform/ui/interface_loader.h"
#include "support/log_capture.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The text fields set their properties in different orders; "text" after "key" must
// not undo the localisation.
constexpr const char *kForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <layout class="QVBoxLayout" name="layout">
   <item><widget class="ImmutableButton" name="alias">
    <property name="text"><string>&amp;Alias</string></property>
    <property name="checked"><bool>true</bool></property>
   </widget></item>
   <item><widget class="QCheckBox" name="plain"/></item>
   <item><widget class="LocalizedTextField" name="keyFirst">
    <property name="key" stdset="0"><string>test.greeting</string></property>
    <property name="text"><string>placeholder</string></property>
   </widget></item>
   <item><widget class="LocalizedTextField" name="textFirst">
    <property name="text"><string>placeholder</string></property>
    <property name="key"><string>test.greeting</string></property>
   </widget></item>
   <item><widget class="LocalizedTextField" name="textAsKey">
    <property name="text"><string>Plain Label</string></property>
   </widget></item>
   <item><widget class="LocalizedTextField" name="unknownKey">
    <property name="key"><string>test.no.such.entry</string></property>
   </widget></item>
   <item><widget class="LocalizedTextField" name="otherTable">
    <property name="key"><string>test.greeting</string></property>
    <property name="table"><string>NoSuchTable</string></property>
   </widget></item>
  </layout>
 </widget>
 <customwidgets>
  <customwidget><class>ImmutableButton</class><extends>QCheckBox</extends></customwidget>
  <customwidget><class>LocalizedTextField</class><extends>QLabel</extends></customwidget>
 </customwidgets>
</ui>
)";

class Controls : public testing::Test {
protected:
    void SetUp() override {
        // Comes before the load, so that the loader knows the custom classes by the names used in
        // the XML.
        registerInterfaceClasses();
        QByteArray data(kForm);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        platform::InterfaceLoader loader;
        // The form owns the widgets in it, so the pointers returned by child() are valid only as
        // long as m_form is.
        m_form.reset(loader.load(&buffer));
        ASSERT_TRUE(m_form) << loader.errorString().toStdString();
        m_form->show();
    }

    // Looks the widget up as a plain QWidget first, so a missing name is reported here, while a
    // widget of the wrong type comes back as null for the caller to check.
    template <typename Widget> Widget *child(const char *name) const {
        auto *widget = m_form->findChild<QWidget *>(name);
        EXPECT_TRUE(widget) << name;
        return dynamic_cast<Widget *>(widget);
    }

    QString textOf(const char *name) const { return child<LocalizedTextField>(name)->text(); }

    std::unique_ptr<QWidget> m_form;
};

// Every signal a user's activation would send.
struct ButtonSignals {
    // The spies count from their construction on, so a test makes a new set right before the
    // activation it wants to measure.
    explicit ButtonSignals(QAbstractButton *button)
        : pressed(button, &QAbstractButton::pressed), released(button, &QAbstractButton::released),
          clicked(button, &QAbstractButton::clicked), toggled(button, &QAbstractButton::toggled) {}

    int count() const {
        return pressed.count() + released.count() + clicked.count() + toggled.count();
    }

    QSignalSpy pressed, released, clicked, toggled;
};

// On the indicator: a check box takes clicks only on its indicator and text, and a
// box stretched by its layout has neither at its centre.
QPoint indicator(QWidget *box) {
    // With an indicator 16 pixels wide in a box 30 high, this gives the point (8, 15), the middle
    // of the indicator at the left edge.
    const int half = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) / 2;
    return {half, box->height() / 2};
}

// Mouse and keyboard activations that click a plain check box.
const std::vector<std::pair<const char *, std::function<void(QWidget *)>>> kActivations = {
    {"click", [](QWidget *box) { QTest::mouseClick(box, Qt::LeftButton, {}, indicator(box)); }},
    // QTest's double click on a widget is the second press alone.
    {"double click",
     [](QWidget *box) {
         QTest::mouseClick(box, Qt::LeftButton, {}, indicator(box));
         QTest::mouseDClick(box, Qt::LeftButton, {}, indicator(box));
         // Completes the second press. A box that toggled on both clicks would be back in its
         // first state, so only the signals show that something happened.
         QTest::mouseRelease(box, Qt::LeftButton, {}, indicator(box));
     }},
    {"space key", [](QWidget *box) { QTest::keyClick(box, Qt::Key_Space); }},
};

} // namespace

TEST_F(Controls, ActivationsThatClickAPlainCheckBoxChangeNothingOnImmutableButton) {
    auto *plain = child<QCheckBox>("plain");
    auto *immutable = child<ImmutableButton>("alias");
    ASSERT_TRUE(plain && immutable);
    for (const auto &[name, activate] : kActivations) {
        // The plain box proves that the activation works at all. Without it, silence from the
        // immutable button could also mean that the click missed.
        ButtonSignals plainSent(plain);
        activate(plain);
        EXPECT_GT(plainSent.clicked.count(), 0) << name << " does not reach a check box";

        ButtonSignals sent(immutable);
        activate(immutable);
        // The form sets the button to checked, and each activation in turn has to leave it so.
        EXPECT_TRUE(immutable->isChecked()) << name;
        EXPECT_EQ(sent.count(), 0) << name;
    }
}

TEST_F(Controls, ImmutableButtonIgnoresItsMnemonicButTakesStateFromCode) {
    auto *immutable = child<ImmutableButton>("alias");
    ASSERT_TRUE(immutable);
    // The mnemonic of "&Alias" goes through the shortcut map of the active window.
    m_form->activateWindow();
    // A window that is not active gets no shortcuts, and the test would then pass without having
    // tried the mnemonic.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    ButtonSignals sent(immutable);
    QTest::keyClick(m_form.get(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(immutable->isChecked());
    EXPECT_EQ(sent.count(), 0);

    immutable->setChecked(false);
    EXPECT_FALSE(immutable->isChecked());
    // Only the user's input is blocked: a change by code goes through and is announced, once.
    EXPECT_EQ(sent.toggled.count(), 1);
}

TEST_F(Controls, ImmutableButtonLooksAsADisabledCheckBoxYetKeepsItsTooltip) {
    auto *immutable = child<ImmutableButton>("alias");
    ASSERT_NE(immutable, nullptr);
    immutable->setToolTip(QStringLiteral("read only"));
    QWidget host;
    QCheckBox disabled(immutable->text(), &host);
    disabled.setEnabled(false);
    QCheckBox editable(immutable->text(), &host);
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        immutable->setChecked(checked);
        disabled.setChecked(checked);
        editable.setChecked(checked);
        // The pictures are compared pixel by pixel, so the boxes need the same size as well as the
        // same text and state.
        for (QCheckBox *box : {&disabled, &editable})
            box->resize(immutable->size());
        const QImage shown = immutable->grab().toImage();
        EXPECT_EQ(shown, disabled.grab().toImage());
        // Shows that the comparison can tell the two looks apart. If disabled and editable boxes
        // were drawn alike, the equality above would prove nothing.
        EXPECT_NE(shown, editable.grab().toImage()) << "an editable box looks otherwise";
    }
    EXPECT_TRUE(immutable->isEnabled()) << "a disabled widget would show no tooltip";
}

TEST_F(Controls, TextFieldsOfTheInterfaceFileAreLocalised) {
    EXPECT_EQ(textOf("keyFirst"), "Hello, \"world\"");
    EXPECT_EQ(textOf("textFirst"), "Hello, \"world\"");
    // Without a key the text itself serves as one, here "Plain Label".
    EXPECT_EQ(textOf("textAsKey"), "Localised Label");
    // A key without an entry is shown as it is, and so is a known key whose table does not exist.
    EXPECT_EQ(textOf("unknownKey"), "test.no.such.entry");
    EXPECT_EQ(textOf("otherTable"), "test.greeting");
}

TEST(LocalizedTextField, KeyAndTableAssignmentsLookUpAgain) {
    LocalizedTextField field;
    field.setKey(QStringLiteral("test.greeting"));
    EXPECT_EQ(field.text(), "Hello, \"world\"");

    LogCapture log;
    // A new table triggers a lookup with the key already set. As this table cannot be opened, the
    // key itself is shown and the failure is logged.
    field.setTable(QStringLiteral("AbsentTableForTextField"));
    EXPECT_EQ(field.text(), "test.greeting");
    EXPECT_TRUE(log.contains("unable to open strings table. name=[AbsentTableForTextField]"));

    field.setText(QStringLiteral("set by code"));
    // Going back to the default table does not bring back the old key over a text set by code.
    field.setTable(QString());
    EXPECT_EQ(field.text(), "set by code");
    field.setKey(QStringLiteral("test.greeting"));
    EXPECT_EQ(field.text(), "Hello, \"world\"");
}

TEST(LocalizedTextField, WithoutKeyTheCurrentTextIsLookedUpOnEveryLocalisation) {
    LocalizedTextField field;
    field.setText(QStringLiteral("test.chain.first"));
    // Each call with a null key looks up the text shown at that moment and goes one step, not to
    // the end of the chain: "test.chain.first" gives "test.chain.second", and that gives "Second".
    // The third call changes nothing.
    field.setKey(QString());
    EXPECT_EQ(field.text(), "test.chain.second");
    field.setKey(QString());
    EXPECT_EQ(field.text(), "Second");
    field.setKey(QString());
    EXPECT_EQ(field.text(), "Second");
}
