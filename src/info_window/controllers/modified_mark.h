#pragma once

class QLabel;

/// Shows `mark`, a small image beside an editable value, when the value differs from the
/// one read from disk, and hides it otherwise.
void showModifiedMark(QLabel &mark, bool modified);
