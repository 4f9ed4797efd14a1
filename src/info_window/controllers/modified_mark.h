#pragma once

#include <initializer_list>

class QLabel;

/// Shows `mark`, a small image beside an editable value, when the value differs from the
/// one read from disk, and hides it otherwise.
void showModifiedMark(QLabel &mark, bool modified);

/// Gives each of `marks` its place, hidden, before the window first sizes itself; a pane
/// calls it once its view has loaded.
void placeModifiedMarks(std::initializer_list<QLabel *> marks);
