/*
 * Turns clicks on the info window's buttons and choices in its file pop-up into messages, and
 * shows or hides some of those controls to match the window's state. connectControls finds the
 * widgets by name and has to run before render, which uses them directly. render keeps a copy of
 * the list it puts in the pop-up, and changeDisplayedFile looks the chosen index up in that copy,
 * so the two must stay in the same order. The click methods change no control themselves.
 */
#include "info_window/controllers/info_window_button_controller.h"

#include "controls/keep_place_when_hidden.h"

#include "app/app_messages.h"
#include "info_window/info_window_messages.h"
#include "platform/diagnostics/log.h"
#include "platform/ui/icon_theme.h"
#include "utilities/visible_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QSignalBlocker>
#include <QString>

namespace {

// One toolbar button: the name of its outlet, two theme icon names in order of preference, and the
// method that a click calls.
struct ToolbarAction {
    const char *button;
    const char *icon;
    const char *fallbackIcon;
    void (InfoWindowButtonController::*action)();
};

// connectControls walks this table, so a new toolbar button needs only a row here and its method.
// The method must be public, because the table lies outside the class. A row whose button is not
// found is skipped.
const ToolbarAction toolbarActions[] = {
    {"revealButton", "folder-open", "folder", &InfoWindowButtonController::revealItemInFinder},
    {"openButton", "document-open", "document-open", &InfoWindowButtonController::openFile},
    {"finderInfoButton", "document-properties", "dialog-information",
     &InfoWindowButtonController::showFinderInfo},
    {"copyButton", "edit-copy", "edit-copy", &InfoWindowButtonController::copyFile},
    {"moveButton", "go-jump", "edit-cut", &InfoWindowButtonController::moveFile},
    {"recycleButton", "user-trash", "edit-delete", &InfoWindowButtonController::recycleItem},
    {"listButton", "view-list-details", "view-sort-ascending",
     &InfoWindowButtonController::openFilesInListView},
};

// The text passes through visibleText and so may differ from the real name. The pop-up's choice is
// therefore resolved by index, not by reading a title back.
QString titleOf(const Path &file) {
    return QString::fromStdString(visibleText(file.name()));
}

} // namespace

InfoWindowButtonController::InfoWindowButtonController(QWidget *parent)
    : MarluneViewController(parent) {}

void InfoWindowButtonController::connectControls() {
    m_applyChanges = outlet<QAbstractButton>("applyChanges");
    m_revertChanges = outlet<QAbstractButton>("revertChanges");
    m_applyAllChanges = outlet<QAbstractButton>("applyAllChanges");
    m_revertAllChanges = outlet<QAbstractButton>("revertAllChanges");
    m_filePicker = outlet<QComboBox>("filePicker");
    // Shown and hidden with the edits and the number of files; nothing moves meanwhile.
    for (QWidget *control : {static_cast<QWidget *>(m_applyChanges.data()),
                             static_cast<QWidget *>(m_revertChanges.data()),
                             static_cast<QWidget *>(m_applyAllChanges.data()),
                             static_cast<QWidget *>(m_revertAllChanges.data()),
                             static_cast<QWidget *>(m_filePicker.data())})
        keepPlaceWhenHidden(*control);

    // The close button is looked up here and not kept in a member, since render never touches it.
    const std::pair<QAbstractButton *, void (InfoWindowButtonController::*)()> buttons[] = {
        {outlet<QAbstractButton>("closeButton"), &InfoWindowButtonController::closeClicked},
        {m_applyChanges, &InfoWindowButtonController::applyChangesClicked},
        {m_revertChanges, &InfoWindowButtonController::revertChangesClicked},
        {m_applyAllChanges, &InfoWindowButtonController::applyAllChangesClicked},
        {m_revertAllChanges, &InfoWindowButtonController::revertAllChangesClicked},
    };
    for (auto [button, action] : buttons) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, action);
    }
    // The loop below chooses between an icon and its fallback by what the theme offers at that
    // moment, so the theme has to be set up first.
    platform::useDesktopIconTheme();
    for (const ToolbarAction &item : toolbarActions) {
        auto *button = outlet<QAbstractButton>(item.button);
        if (!button)
            continue;
        // The fallback is itself looked up in the theme; if neither name is found, the icon is
        // null and the button shows none.
        button->setIcon(QIcon::fromTheme(QString::fromLatin1(item.icon),
                                         QIcon::fromTheme(QString::fromLatin1(item.fallbackIcon))));
        button->setIconSize(QSize(24, 24));
        connect(button, &QAbstractButton::clicked, this, item.action);
    }
    if (m_filePicker)
        connect(m_filePicker, &QComboBox::activated, this,
                &InfoWindowButtonController::changeDisplayedFile);
}

void InfoWindowButtonController::render(bool isDirty, const std::vector<Path> &files,
                                        int selectedIndex) {
    const bool onlyOne = files.size() == 1;
    m_applyChanges->setVisible(isDirty);
    m_revertChanges->setVisible(isDirty);
    // Hidden only for a single file without edits. Three unedited files show this pair while the
    // two single-file buttons stay hidden.
    m_applyAllChanges->setVisible(!(onlyOne && !isDirty));
    m_revertAllChanges->setVisible(!(onlyOne && !isDirty));
    m_lastUpdate = files;

    // Clearing and refilling change the current index several times; the blocker keeps those steps
    // from reaching listeners as if they were choices.
    const QSignalBlocker blocker(m_filePicker);
    m_filePicker->clear();
    for (const Path &file : files) {
        m_filePicker->addItem(titleOf(file));
        // The full path tells apart files of the same name in different folders.
        m_filePicker->setItemData(m_filePicker->count() - 1,
                                  QString::fromStdString(file.description()), Qt::ToolTipRole);
    }
    // Comes after the refill, because an index can be selected only once its item exists, and
    // adding the first item to an empty pop-up already makes that one current.
    m_filePicker->setCurrentIndex(selectedIndex);
    m_filePicker->setVisible(!onlyOne);
}

void InfoWindowButtonController::closeClicked() {
    QLOG_TRACE();
    send(std::make_shared<ButtonClickedMsg>(InfoWindowButtonType{InfoWindowButtonType::Close{}}));
}

// Differs from applyAllChangesClicked only in the flag, which is false here and true there.
void InfoWindowButtonController::applyChangesClicked() {
    QLOG_TRACE();
    send(std::make_shared<ButtonClickedMsg>(
        InfoWindowButtonType{InfoWindowButtonType::ApplyChanges{false}}));
}

// Sends a message type of its own, not a ButtonClickedMsg with RevertChanges as
// revertAllChangesClicked does, so the two reverts are told apart by type and not by a flag.
void InfoWindowButtonController::revertChangesClicked() {
    send(std::make_shared<ReloadStateMsg>());
}

void InfoWindowButtonController::applyAllChangesClicked() {
    send(std::make_shared<ButtonClickedMsg>(
        InfoWindowButtonType{InfoWindowButtonType::ApplyChanges{true}}));
}

void InfoWindowButtonController::revertAllChangesClicked() {
    send(std::make_shared<ButtonClickedMsg>(
        InfoWindowButtonType{InfoWindowButtonType::RevertChanges{true}}));
}

void InfoWindowButtonController::revealItemInFinder() {
    send(std::make_shared<RevealInFinderMsg>());
}

void InfoWindowButtonController::openFile() {
    send(std::make_shared<OpenFileMsg>(true));
}

void InfoWindowButtonController::showFinderInfo() {
    send(std::make_shared<ShowFinderInfoMsg>());
}

void InfoWindowButtonController::copyFile() {
    send(std::make_shared<CopyFileRequestMsg>(std::nullopt));
}

void InfoWindowButtonController::recycleItem() {
    send(std::make_shared<RecycleCurrentItemMsg>());
}

void InfoWindowButtonController::moveFile() {
    send(std::make_shared<MoveFileRequestMsg>(std::nullopt));
}

// With three files the indexes 0 to 2 pass, while 3 and the -1 of an empty selection send nothing.
void InfoWindowButtonController::changeDisplayedFile(int index) {
    if (!runtime || index < 0 || static_cast<size_t>(index) >= m_lastUpdate.size())
        return;
    send(std::make_shared<FrontFileChangeMsg>(m_lastUpdate[static_cast<size_t>(index)]));
}

// The list goes out empty and is not filled from m_lastUpdate, so the receiver cannot learn the
// window's files from this message.
void InfoWindowButtonController::openFilesInListView() {
    send(std::make_shared<ListWindowMsg>(std::vector<Path>{}, true));
}
