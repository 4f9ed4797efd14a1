#include "controls/immutable_button.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// The keys with which QAbstractButton presses and clicks a focused button.
bool isActivationKey(const QKeyEvent *event) {
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
}

} // namespace

ImmutableButton::ImmutableButton(QWidget *parent) : QCheckBox(parent) {}

bool ImmutableButton::event(QEvent *event) {
    // A mnemonic ("&Alias") would click the box.
    if (event->type() == QEvent::Shortcut)
        return true;
    return QCheckBox::event(event);
}

void ImmutableButton::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken |
                      QStyle::State_HasFocus);
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    painter.drawControl(QStyle::CE_CheckBox, option);
}

void ImmutableButton::mousePressEvent(QMouseEvent *) {}
void ImmutableButton::mouseReleaseEvent(QMouseEvent *) {}
void ImmutableButton::mouseDoubleClickEvent(QMouseEvent *) {}
void ImmutableButton::mouseMoveEvent(QMouseEvent *) {}

// A Linux check box takes keyboard focus, so the space key would toggle what the mouse
// cannot; only the activation keys are swallowed, focus movement stays.
void ImmutableButton::keyPressEvent(QKeyEvent *event) {
    if (!isActivationKey(event))
        QCheckBox::keyPressEvent(event);
}

void ImmutableButton::keyReleaseEvent(QKeyEvent *event) {
    if (!isActivationKey(event))
        QCheckBox::keyReleaseEvent(event);
}
