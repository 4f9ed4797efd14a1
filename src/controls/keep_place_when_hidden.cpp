/*
 * Edits a copy of the widget's size policy and sets it back.
 */
#include "controls/keep_place_when_hidden.h"

#include <QSizePolicy>
#include <QWidget>

void keepPlaceWhenHidden(QWidget &widget) {
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
}
