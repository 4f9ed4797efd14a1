#pragma once

#include "info_window/pane_states.h"
#include "utilities/marlune_view_controller.h"

#include <QPointer>

#include <memory>

class QLabel;
class QLineEdit;

/// The head of the info window: icon, name, kind, tags and location of the file on
/// display, with modified marks for the icon, name and tags. The name is its one
/// editable value; ending an edit that changed it sends a FieldUpdatedMsg.
class InfoWindowBasicController final : public MarluneViewController {
    Q_OBJECT

public:
    explicit InfoWindowBasicController(QWidget *parent = nullptr);

    /// Sets every control from `state`, which is kept for the next end of a name edit;
    /// a name being typed keeps its text. Asks the folder's file system for its volume
    /// name. Main thread; sends nothing.
    void render(std::shared_ptr<const BasicInfoState> state);

    /// Sends at once a name typed but not yet confirmed, as its end of editing would.
    /// The window calls it before it takes any other message, so the text lands on the
    /// file it was typed for and no render throws it away.
    void flushPendingEdit();

protected:
    void connectControls() override;

private:
    /// The end of an edit in `field`: only the name field (tag 1) counts, and only a
    /// text that differs from the name's current value is sent.
    void controlTextDidEndEditing(QLineEdit &field);

    std::shared_ptr<const BasicInfoState> m_lastUpdate;
    /// Keys were typed in the name since its edit last ended or was sent.
    bool m_nameEdited = false;
    QPointer<QLabel> m_icon;
    QPointer<QLabel> m_iconModified;
    QPointer<QLineEdit> m_name;
    QPointer<QLabel> m_nameModified;
    QPointer<QLabel> m_kind;
    QPointer<QLabel> m_tags;
    QPointer<QLabel> m_tagsModified;
    QPointer<QLabel> m_location;
};
