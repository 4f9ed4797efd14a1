#pragma once

// The controls that act on the info window as a whole: apply, revert and close, the
// pop-up that chooses the file on display, and the toolbar row (reveal, open, the file
// manager's properties, copy, move, recycle, list). Each only sends one message.

#include "utilities/marlune_view_controller.h"
#include "utilities/path.h"

#include <QPointer>

#include <vector>

class QAbstractButton;
class QComboBox;

class InfoWindowButtonController final : public MarluneViewController {
    Q_OBJECT

public:
    explicit InfoWindowButtonController(QWidget *parent = nullptr);

    /// Shows apply and revert only with edits, the all-files buttons with edits or more
    /// than one file, and refills the file pop-up, which shows only with several files.
    void render(bool isDirty, const std::vector<Path> &files, int selectedIndex);

    void closeClicked();
    void applyChangesClicked();
    void revertChangesClicked();
    void applyAllChangesClicked();
    void revertAllChangesClicked();
    void revealItemInFinder();
    void openFile();
    void showFinderInfo();
    void copyFile();
    void recycleItem();
    void moveFile();
    void changeDisplayedFile(int index);
    void openFilesInListView();

protected:
    void connectControls() override;

private:
    /// The files of the last render, in the pop-up's order.
    std::vector<Path> m_lastUpdate;
    QPointer<QAbstractButton> m_applyChanges;
    QPointer<QAbstractButton> m_revertChanges;
    QPointer<QAbstractButton> m_applyAllChanges;
    QPointer<QAbstractButton> m_revertAllChanges;
    QPointer<QComboBox> m_filePicker;
};
