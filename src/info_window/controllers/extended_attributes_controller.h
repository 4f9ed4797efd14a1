#pragma once

#include "info_window/info_window_types.h"
#include "info_window/pane_states.h"
#include "utilities/marlune_view_controller.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>

class QAbstractButton;
class QLabel;
class QLineEdit;

/// The pane of the classic Finder metadata: creator and type codes, the version text and
/// one of the two comments, the Finder comment (editable) or the one attached in the
/// resource fork (read only). Typing in the comment field sends the text once typing
/// pauses for 0.25 s; the codes are sent when their editing ends.
class ExtendedAttributesController final : public MarluneViewController {
    Q_OBJECT

public:
    explicit ExtendedAttributesController(QWidget *parent = nullptr);
    ~ExtendedAttributesController() override;

    /// Shows `state`, with the attached comment when `showingCustomComment`. A field
    /// whose text already equals the state is left alone (so is the cursor in it), and
    /// so is a text typed but not yet sent, which is newer than the state.
    void render(const ExtendedAttributeState &state, bool showingCustomComment);

    /// Sends at once what was typed but not yet sent: the comment still waiting for its
    /// pause, a code whose editing has not ended. The window calls it before it takes
    /// any other message, so the edit lands on the file and comment kind it was typed
    /// for; safe to call from inside the runtime's accept, since the pending text is
    /// taken before it is sent.
    void flushPendingEdit();

    void showCommentType(QAbstractButton *sender);
    /// Opens an empty pop-over just below `sender`; it has no content yet, is not kept
    /// and sends nothing.
    void changeTypeCreator(QAbstractButton *sender);

protected:
    void connectControls() override;

private:
    struct CommentEdit;
    struct RenderedValues {
        std::optional<std::string> creator;
        std::optional<std::string> type;
        std::optional<std::string> finderComment;
        std::optional<std::string> attachedComment;
    };

    const std::optional<std::string> &currentComment() const;
    void textEdited(QLineEdit *field);
    void editingFinished(QLineEdit *field);
    /// Sends `text` as the new value of the field of `tag` unless it equals what is shown.
    void onFieldUpdated(const std::string &text, FieldTag tag);

    // What the latest render showed, copied: a state may be gone before the next render.
    std::optional<RenderedValues> m_lastUpdate;
    bool m_customComment = true;
    // The comment edit in progress, from the first key typed to the end of editing.
    std::unique_ptr<CommentEdit> m_activeEdit;
    bool m_creatorEdited = false;
    bool m_typeEdited = false;

    QPointer<QLabel> m_version;
    QPointer<QLineEdit> m_comments;
    QPointer<QLineEdit> m_creator;
    QPointer<QLineEdit> m_fileType;
    QPointer<QLabel> m_commentsChanged;
    QPointer<QLabel> m_creatorChanged;
    QPointer<QLabel> m_fileTypeChanged;
    QPointer<QAbstractButton> m_finderCommentSelector;
    QPointer<QAbstractButton> m_customCommentSelector;
};
