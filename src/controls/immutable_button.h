#pragma once

#include <QCheckBox>

/// A check box that shows a state the user cannot change: mouse clicks, the activation
/// keys and its mnemonic neither change its state nor send its signals. Code still sets
/// the state. It is drawn as a disabled check box is, so that it looks as read-only as
/// it is, while it stays enabled for its tooltip; focus and every other key behave as
/// in QCheckBox.
class ImmutableButton : public QCheckBox {
    Q_OBJECT
public:
    explicit ImmutableButton(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};
