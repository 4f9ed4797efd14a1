#pragma once

class QLabel;
class QString;

/// Shows `text` in `label` as plain text on one line, cut in the middle to the label's
/// width ("…" for what is left out), with the whole text in its tooltip; later resizes
/// cut it anew. A control character (a newline) shows as its visible symbol. The label should
/// not ask for the text's width (a horizontal size policy of Ignored), or a long text
/// widens the window in place of being cut.
void setMiddleElidedText(QLabel &label, const QString &text);
