#include "info_window/controllers/extended_attributes_controller.h"

#include "controls/middle_elided_text.h"
#include "info_window/controllers/modified_mark.h"
#include "info_window/info_window_messages.h"
#include "info_window/info_window_types.h"
#include "platform/diagnostics/log.h"
#include "platform/runtime/reactive/debounce.h"
#include "platform/runtime/reactive/distinct_until_changed.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <chrono>
#include <utility>

namespace {

constexpr std::chrono::milliseconds commentPause(250);
constexpr const char *noVersion = "<no version information available>";

std::optional<FieldTag> fieldTagOf(const QObject *field) {
    const std::optional<int> tag = platform::tagOf(*field);
    if (!tag || *tag < int(FieldTag::Comment) || *tag > int(FieldTag::FileName))
        return std::nullopt;
    return static_cast<FieldTag>(*tag);
}

// setText moves the cursor to the end, so text the user is in the middle of typing is
// only replaced when it differs.
void showText(QLineEdit *field, const std::optional<std::string> &value) {
    const QString text = QString::fromStdString(value.value_or(std::string()));
    if (field->text() != text)
        field->setText(text);
}

} // namespace

/// The comment field's typed texts: passed on after a pause, and only when they differ
/// from the text passed before.
struct ExtendedAttributesController::CommentEdit {
    explicit CommentEdit(platform::reactive::DistinctUntilChanged<std::string>::Observer deliver)
        : distinct(std::move(deliver)),
          debounce(commentPause, [this](const std::string &text) { distinct.accept(text); }) {}

    platform::reactive::DistinctUntilChanged<std::string> distinct;
    platform::reactive::Debounce<std::string> debounce;
};

ExtendedAttributesController::ExtendedAttributesController(QWidget *parent)
    : MarluneViewController(parent) {}

ExtendedAttributesController::~ExtendedAttributesController() {
    // The base destructor deletes the fields, and a focused one then ends its editing:
    // that must not reach this pane's members, which are gone by then.
    for (QLineEdit *field : {m_comments, m_creator, m_fileType}) {
        if (field)
            disconnect(field, nullptr, this, nullptr);
    }
}

void ExtendedAttributesController::connectControls() {
    m_version = outlet<QLabel>("version");
    m_comments = outlet<QLineEdit>("comments");
    m_creator = outlet<QLineEdit>("creator");
    m_fileType = outlet<QLineEdit>("fileType");
    m_commentsChanged = outlet<QLabel>("commentsChanged");
    m_creatorChanged = outlet<QLabel>("creatorChanged");
    m_fileTypeChanged = outlet<QLabel>("fileTypeChanged");
    placeModifiedMarks({m_commentsChanged, m_creatorChanged, m_fileTypeChanged});
    m_finderCommentSelector = outlet<QAbstractButton>("finderCommentSelector");
    m_customCommentSelector = outlet<QAbstractButton>("customCommentSelector");

    for (QLineEdit *field : {m_comments, m_creator, m_fileType}) {
        connect(field, &QLineEdit::textEdited, this, [this, field] { textEdited(field); });
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { editingFinished(field); });
    }
    for (QAbstractButton *selector : {m_finderCommentSelector, m_customCommentSelector})
        connect(selector, &QAbstractButton::clicked, this,
                [this, selector] { showCommentType(selector); });
}

const std::optional<std::string> &ExtendedAttributesController::currentComment() const {
    return m_customComment ? m_lastUpdate->attachedComment : m_lastUpdate->finderComment;
}

void ExtendedAttributesController::render(const ExtendedAttributeState &state,
                                          bool showingCustomComment) {
    m_lastUpdate = RenderedValues{state.creator().value, state.type().value,
                                  state.finderComment().value, state.attachedComment().value};
    m_customComment = showingCustomComment;

    const QSignalBlocker creatorBlocker(m_creator);
    const QSignalBlocker typeBlocker(m_fileType);
    const QSignalBlocker commentBlocker(m_comments);
    if (!m_creatorEdited)
        showText(m_creator, state.creator().value);
    showModifiedMark(*m_creatorChanged, state.creator().changed());
    if (!m_typeEdited)
        showText(m_fileType, state.type().value);
    showModifiedMark(*m_fileTypeChanged, state.type().changed());

    const bool typedButNotSent = m_activeEdit && m_activeEdit->debounce.hasPending();
    const QString comment = QString::fromStdString(currentComment().value_or(std::string()));
    if (m_comments->text() != comment && !typedButNotSent) {
        m_comments->setText(comment);
        // The field no longer holds what was typed: typing on starts a new edit, whose
        // first text is compared with the state and not with the text sent before.
        m_activeEdit.reset();
    }
    const auto &shownComment = m_customComment ? state.attachedComment() : state.finderComment();
    showModifiedMark(*m_commentsChanged, shownComment.changed());

    {
        QAbstractButton *selected =
            m_customComment ? m_customCommentSelector : m_finderCommentSelector;
        const QSignalBlocker selectorBlocker(selected);
        selected->setChecked(true);
    }
    // The attached comment lives in the resource fork: it can be read and copied, not
    // edited.
    m_comments->setReadOnly(m_customComment);

    const QString version = state.version().value ? QString::fromStdString(*state.version().value)
                                                  : QString::fromLatin1(noVersion);
    setMiddleElidedText(*m_version, version);
}

void ExtendedAttributesController::flushPendingEdit() {
    if (m_activeEdit)
        m_activeEdit->debounce.flush();
    if (m_creatorEdited)
        editingFinished(m_creator);
    if (m_typeEdited)
        editingFinished(m_fileType);
}

void ExtendedAttributesController::showCommentType(QAbstractButton *sender) {
    // Each selector shows its own kind: choosing the kind already shown changes nothing.
    const bool custom = sender == m_customCommentSelector;
    if (custom == m_customComment)
        return;
    flushPendingEdit();
    send(std::make_shared<ChangeCommentTypeMsg>(custom));
}

void ExtendedAttributesController::changeTypeCreator(QAbstractButton *sender) {
    // A pop-up frame closes on the next click outside it, and deletes itself then.
    auto *popover = new QFrame(sender, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    popover->move(sender->mapToGlobal(QPoint(0, sender->height())));
    popover->show();
}

void ExtendedAttributesController::textEdited(QLineEdit *field) {
    const std::optional<FieldTag> tag = fieldTagOf(field);
    if (!tag)
        return;
    switch (*tag) {
    case FieldTag::Comment:
        if (!m_activeEdit) {
            m_activeEdit = std::make_unique<CommentEdit>(
                [this](const std::string &text) { onFieldUpdated(text, FieldTag::Comment); });
        }
        m_activeEdit->debounce.accept(field->text().toStdString());
        break;
    case FieldTag::CreatorCode: m_creatorEdited = true; break;
    case FieldTag::TypeCode: m_typeEdited = true; break;
    case FieldTag::FileName: break;
    }
}

void ExtendedAttributesController::editingFinished(QLineEdit *field) {
    const std::optional<FieldTag> tag = fieldTagOf(field);
    if (!tag)
        return;
    // Only an edit that began with a key typed ends here: focus merely passing through a
    // field must not make an absent code an empty one.
    switch (*tag) {
    case FieldTag::Comment:
        if (!m_activeEdit)
            return;
        m_activeEdit.reset();
        break;
    case FieldTag::CreatorCode:
        if (!std::exchange(m_creatorEdited, false))
            return;
        break;
    case FieldTag::TypeCode:
        if (!std::exchange(m_typeEdited, false))
            return;
        break;
    case FieldTag::FileName: return;
    }
    onFieldUpdated(field->text().toStdString(), *tag);
}

void ExtendedAttributesController::onFieldUpdated(const std::string &text, FieldTag tag) {
    if (!m_lastUpdate || !runtime)
        return;
    const std::optional<std::string> edited(text);
    switch (tag) {
    case FieldTag::Comment:
        // No comment and an empty one are the same: applying removes an empty comment.
        if (text == currentComment().value_or(std::string())) {
            QLOG_DEBUG("no actual update was performed on edited field. ignoring... field=comment");
            return;
        }
        send(std::make_shared<FieldUpdatedMsg>(InfoWindowEditableField::Comments, text, true));
        break;
    case FieldTag::CreatorCode:
        if (edited == m_lastUpdate->creator) {
            QLOG_DEBUG("no actual update was performed on edited field. ignoring... field=creator");
            return;
        }
        send(std::make_shared<FieldUpdatedMsg>(InfoWindowEditableField::CreatorCode, text, true));
        break;
    case FieldTag::TypeCode:
        if (edited == m_lastUpdate->type)
            return;
        send(std::make_shared<FieldUpdatedMsg>(InfoWindowEditableField::TypeCode, text, true));
        break;
    case FieldTag::FileName: break;
    }
}
