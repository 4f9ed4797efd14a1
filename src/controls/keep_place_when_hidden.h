#pragma once

class QWidget;

/// Makes `widget` keep its place in its layout while hidden, so that showing or hiding
/// it moves nothing around it.
void keepPlaceWhenHidden(QWidget &widget);
