#include "controls/middle_elided_text.h"

#include "utilities/visible_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTextDocument>

namespace {

constexpr const char *fullTextProperty = "middleElidedFullText";

void elide(QLabel &label) {
    const QString text = label.property(fullTextProperty).toString();
    label.setText(
        label.fontMetrics().elidedText(text, Qt::ElideMiddle, label.contentsRect().width()));
}

/// Cuts its label's text anew whenever the label's width or font changes.
class ElideOnResize final : public QObject {
public:
    explicit ElideOnResize(QLabel &label) : QObject(&label), m_label(label) {
        label.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == &m_label &&
            (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
            elide(m_label);
        return false;
    }

private:
    QLabel &m_label;
};

} // namespace

void setMiddleElidedText(QLabel &label, const QString &text) {
    // The full text is set only here, so a label without one has no filter yet.
    if (!label.property(fullTextProperty).isValid())
        new ElideOnResize(label);
    const QString shown = visibleText(text);
    // A name is text, never markup: the label shows it plainly, and a tooltip that would
    // pass for rich text gets it escaped.
    label.setTextFormat(Qt::PlainText);
    label.setProperty(fullTextProperty, shown);
    label.setToolTip(Qt::mightBeRichText(shown) ? Qt::convertFromPlainText(shown) : shown);
    elide(label);
}
