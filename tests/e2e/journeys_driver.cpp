// Runs the real program and walks it as a user would, with synthetic keys and clicks on
// its real windows: Get Info from the menu, a file chosen in the open panel, edits typed
// and applied, a copy and two moves through the panels (one onto a name that is taken),
// a recycle, a new list window, and one with files of awkward names dropped on it. Pictures of the
// windows go to $QUORVEL_PICTURES. The files are the ones the calling script made under
// $QUORVEL_FIXTURES; the script checks the disk afterwards. Prints each step; exits non-zero at the
// first that fails.

#include "app/app_delegate.h"
#include "app/register_interface_classes.h"
#include "platform/ui/application.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Thrown by expect and caught in runJourneys, so a failed check deep in a helper unwinds the whole
// walk and later steps do not run on a broken state.
struct StepFailed {
    std::string what;
};

// The message is built before the call even when the condition holds, so a pointer used in it must
// have been checked by an earlier expect, as the alert is before its text is quoted.
void expect(bool condition, const std::string &what) {
    if (!condition)
        throw StepFailed{what};
}

// Flushed at once: output to a pipe is buffered, and a crash or a hang would otherwise lose the
// name of the step it happened in.
void step(const char *name) {
    std::printf("step: %s\n", name);
    std::fflush(stdout);
}

fs::path fixtures() {
    return fs::path(qEnvironmentVariable("QUORVEL_FIXTURES").toStdString());
}

// Without a picture folder or a widget this does nothing, and a picture that cannot be saved does
// not fail the walk.
void savePicture(QWidget *widget, const char *name) {
    const QString folder = qEnvironmentVariable("QUORVEL_PICTURES");
    if (!folder.isEmpty() && widget)
        widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + ".png");
}

// The whole screen, for what lies outside one window: alerts, open menus.
void saveScreen(const char *name) {
    const QString folder = qEnvironmentVariable("QUORVEL_PICTURES");
    if (!folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') +
                                                             QLatin1String(name) + ".png");
}

// Polls the top-level windows for up to 30 seconds while events keep running, and gives the first
// visible T that matches, or null on timeout. The result of the wait itself is dropped because the
// null says the same, so callers have to check the pointer.
template <class T> T *waitForWindow(const std::function<bool(T *)> &matches = {}) {
    T *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *candidate = qobject_cast<T *>(widget);
                // An empty filter accepts any visible T; it is tested first because calling an
                // empty std::function throws.
                if (candidate && candidate->isVisible() && (!matches || matches(candidate))) {
                    found = candidate;
                    return true;
                }
            }
            return false;
        },
        30000);
    return found;
}

QWidget *waitForNamedWindow(const char *objectName) {
    return waitForWindow<QWidget>(
        [objectName](QWidget *widget) { return widget->objectName() == objectName; });
}

// Searches the whole tree below the window by type and object name. A missing widget fails the
// step here, so callers can use the result without a check.
template <class T> T *child(QWidget *window, const char *name) {
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    expect(found, std::string("no ") + name + " in " + window->objectName().toStdString());
    return found;
}

// Serves the open, folder and save panels alike. It accepts null, so the result of waitForWindow
// can be passed straight in and a panel that did not appear becomes a failed step.
void chooseInPanel(QFileDialog *panel, const fs::path &path) {
    expect(panel, "no panel");
    auto *nameField = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    expect(nameField, "the panel has no name field");
    // The field's completer would take keys typed one by one: the path goes in at once,
    // and its last character is typed, as a user's would be.
    const QString text = QString::fromStdString(path.string());
    // For a path ending in notes.txt the field is set to everything up to notes.tx and the last t
    // is typed. Setting the text does not count as a user's edit in Qt; the typed key does.
    nameField->setText(text.chopped(1));
    QTest::keyClicks(nameField, text.right(1));
    // A completion list still open would take the Return meant for the panel.
    if (QCompleter *completer = nameField->completer(); completer && completer->popup())
        completer->popup()->hide();
    QTest::keyClick(nameField, Qt::Key_Return);
}

// The message is put together before the wait begins, so it can describe only what was known then,
// not the state at the timeout.
void waitFor(const std::function<bool()> &done, const std::string &what) {
    expect(QTest::qWaitFor(done, 30000), what);
}

QWidget *openInfoWindowFromTheMenu(const fs::path &file) {
    QAction *getInfo = platform::mainMenu()->window()->findChild<QAction *>(
        QStringLiteral("actionShowQuorvelInfo"));
    expect(getInfo, "no Get Info item in the menu");
    // The panel is looked for after this call, so the action has to return while the panel is
    // still open rather than block until it closes.
    getInfo->trigger();
    chooseInPanel(waitForWindow<QFileDialog>(), file);
    QWidget *info = waitForNamedWindow("FileInfoWindow");
    expect(info, "no info window opened");
    // The window can be visible before it shows the file, so its title is waited for too. The
    // title is the bare file name, without the folder.
    waitFor([&] { return info->windowTitle() == QString::fromStdString(file.filename()); },
            "the info window does not show " + file.string());
    return info;
}

// The date picker sheet, opened from the creation date's pop-up, shows the day and time as
// the window does; cancelled, it changes nothing.
void datePicker(QWidget *info) {
    step("the date picker shows dates as the window does");
    auto *created = child<QComboBox>(info, "created");
    // The item is found by its data, not by its wording; findData gives -1 when there is none.
    const int set = created->findData(QStringLiteral("set"));
    expect(set >= 0, "the creation date's pop-up has no item to set it");
    // Changing the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the signal is sent by hand afterwards.
    created->setCurrentIndex(set);
    Q_EMIT created->activated(set);
    QDialog *sheet = nullptr;
    // The assignment inside the condition leaves the sheet set for the lines below; on a timeout
    // waitFor throws, so they do not run with a null sheet.
    waitFor([&] { return (sheet = info->findChild<QDialog *>()) && sheet->isVisible(); },
            "no date picker on the info window");
    QTest::qWait(300);
    saveScreen("date-picker");
    const QString day = child<QDateEdit>(sheet, "datePicker")->text();
    // The first item has to begin with exactly the text the picker prints, so two different date
    // formats fail here even when they mean the same day.
    expect(created->itemText(0).startsWith(day),
           "the picker shows " + day.toStdString() + " for " + created->itemText(0).toStdString());
    sheet->reject();
    waitFor([&] { return !sheet->isVisible(); }, "the date picker did not close");
}

// Makes all the edits first and applies them together. It must end with the window showing the
// renamed file, because copyAndMove works on whatever file the window shows and expects that name.
void editAndApply(QWidget *info) {
    step("edit the name, the hidden flag, the group's rights, the modification date, "
         "the comment");
    auto *name = child<QLineEdit>(info, "name");
    // With the old name selected, the typed text replaces it instead of being inserted into it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("renamed \"notes\".txt"));
    QTest::keyClick(name, Qt::Key_Return);
    child<QAbstractButton>(info, "invisible")->click();
    // A Down key on a closed pop-up picks the next item and, unlike setCurrentIndex, counts as a
    // user's choice. Which item that is depends on the one shown before.
    QTest::keyClick(child<QComboBox>(info, "groupAccess"), Qt::Key_Down);
    QTest::keyClick(child<QComboBox>(info, "modified"), Qt::Key_Down);
    auto *comment = child<QLineEdit>(info, "comments");
    QTest::keyClicks(comment, QStringLiteral("typed in the info window"));
    QTest::keyClick(comment, Qt::Key_Return);
    QTest::qWait(800);
    savePicture(info, "info-window-edited");
    step("apply");
    child<QPushButton>(info, "applyChanges")->click();
    waitFor([] { return fs::exists(fixtures() / "renamed \"notes\".txt"); },
            "the rename did not reach the disk");
    // The copy below takes the window's file, which is the new one once it shows it.
    waitFor([&] { return info->windowTitle() == "renamed \"notes\".txt"; },
            "the info window does not follow the renamed file");
    savePicture(info, "info-window");
}

// The copy panel is given a folder and the file keeps its name there; the move panel is given a
// full path, so a move can change the folder and the name at once. Recycling afterwards needs the
// last move to have ended at moved/moved.txt.
void copyAndMove(QWidget *info) {
    step("copy into a folder chosen in the panel");
    child<QAbstractButton>(info, "copyButton")->click();
    chooseInPanel(waitForWindow<QFileDialog>(), fixtures() / "copies");
    waitFor([] { return fs::exists(fixtures() / "copies" / "renamed \"notes\".txt"); },
            "the copy did not appear");

    step("move onto a name that is taken: an alert, nothing changes");
    child<QAbstractButton>(info, "moveButton")->click();
    auto *sheet = info->findChild<QFileDialog *>();
    // Looked for under the info window, and required to be visible as well as to exist.
    waitFor([&] { return (sheet = info->findChild<QFileDialog *>()) && sheet->isVisible(); },
            "no save panel on the info window");
    chooseInPanel(sheet, fixtures() / "taken.txt");
    auto *alert = waitForWindow<QMessageBox>();
    expect(alert, "no alert after a move onto a taken name");
    // waitForWindow accepts any visible message box, so the exact text is what tells this alert
    // from another one, such as a file dialog asking whether to replace a file.
    expect(alert->text() == "Quorvel was unable to move the file.",
           "the alert says " + alert->text().toStdString());
    expect(!alert->informativeText().isEmpty(), "the move alert gives no reason");
    QTest::qWait(300);
    saveScreen("move-alert");
    // The alert has to be gone before another is waited for, or that wait would find this one.
    alert->buttons().front()->click();

    step("move to a free name");
    child<QAbstractButton>(info, "moveButton")->click();
    waitFor([&] { return (sheet = info->findChild<QFileDialog *>()) && sheet->isVisible(); },
            "no save panel on the info window");
    chooseInPanel(sheet, fixtures() / "moved" / "moved.txt");
    waitFor([] { return fs::exists(fixtures() / "moved" / "moved.txt"); },
            "the move did not happen");
    waitFor([&] { return info->windowTitle() == "moved.txt"; },
            "the info window does not follow the moved file");
}

// Checks just that the file has left its place. That means something because copyAndMove has
// already seen it there; had it not existed, this wait would pass at once.
void recycle(QWidget *info) {
    step("move to the Trash");
    child<QAbstractButton>(info, "recycleButton")->click();
    waitFor([] { return !fs::exists(fixtures() / "moved" / "moved.txt"); },
            "the file did not go to the Trash");
}

void goMenu() {
    step("the folder-shortcut menu");
    QMenu *go = platform::mainMenu()->window()->findChild<QMenu *>(QStringLiteral("menuZephrin"));
    expect(go, "no folder-shortcut menu");
    // popup returns at once, where exec would block until the menu closes, so the walk can go on
    // to wait for its items.
    go->popup(QPoint(40, 40));
    waitFor([&] { return go->isVisible() && !go->actions().isEmpty(); },
            "the folder-shortcut menu did not open");
    QTest::qWait(300);
    saveScreen("folder-shortcut-menu");
    go->hide();
}

// Gives the first visible window named ListWindow, so a list window opened earlier must be closed
// before this is called again, or the old one would come back.
QWidget *newListWindow() {
    QAction *newList =
        platform::mainMenu()->window()->findChild<QAction *>(QStringLiteral("actionNewListWindow"));
    expect(newList, "no New List Window item in the menu");
    newList->trigger();
    QWidget *list = waitForNamedWindow("ListWindow");
    expect(list, "no list window opened");
    return list;
}

void listWindow() {
    step("a new list window from the menu");
    QWidget *list = newListWindow();
    QTest::qWait(300);
    savePicture(list, "list-window-empty");
    list->close();
}

// Replaces the old selection and covers the row in all columns, then allows a fixed time for what
// the window shows about the selection to catch up.
void selectRow(QTreeView *outline, const QModelIndex &row) {
    outline->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
    QTest::qWait(400);
}

// Files dropped on a list window from a file manager, their names shown as text; then Get
// Info on a file gone since, whose alert wraps its long name; then Ctrl+W.
void namesInAListWindow() {
    step("names as text in a list window: markup, a newline, a long name");
    QWidget *list = newListWindow();
    const fs::path names = fixtures() / "names";
    // 251 letters and the 4 of the extension make 255 bytes, the longest name common Linux file
    // systems accept.
    const fs::path longName = names / (std::string(251, 'n') + ".txt");
    QList<QUrl> urls;
    // The order here gives the row numbers used below: the folder is row 0, the markup name 1, the
    // newline name 2 and the long name 3.
    for (const fs::path &path : {names / "folder", names / "report <b>draft&lt;2&gt;.txt",
                                 names / "two\nlines.txt", longName})
        urls << QUrl::fromLocalFile(QString::fromStdString(path.string()));
    // The drop event keeps a pointer to this data and does not own it, so the data has to outlive
    // the delivery.
    QMimeData data;
    data.setUrls(urls);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Delivered as the drag ends over the view, past the drag machinery a synthetic
    // drop lacks.
    static_cast<QObject *>(child<QWidget>(list, "dragAndDropDestination"))->event(&drop);
    waitFor([&] { return list->windowTitle() == "Items: 4"; }, "the dropped files are not listed");
    auto *outline = child<QTreeView>(list, "outlineView");
    auto *name = child<QLabel>(list, "selectedItemName");
    // The markup has to appear letter by letter and the newline as the sign U+23CE. An empty
    // expected text skips the comparison.
    const struct {
        int row;
        const char *picture;
        QString shown;
    } rows[] = {
        {1, "list-window-markup-name", QStringLiteral("report <b>draft&lt;2&gt;.txt")},
        {2, "list-window-newline-name", QStringLiteral("two\u23CElines.txt")},
        {3, "list-window-long-name", QString()},
    };
    // The long name has to stay last: the check after the loop reads the label as the final
    // selection left it.
    for (const auto &row : rows) {
        selectRow(outline, outline->model()->index(row.row, 0));
        savePicture(list, row.picture);
        if (!row.shown.isEmpty())
            expect(name->text() == row.shown, "the name shows as " + name->text().toStdString());
    }
    // U+2026 is the ellipsis put where the name is cut; the tooltip still has to hold a run of the
    // name's letters.
    expect(name->text().contains(QChar(0x2026)) && name->toolTip().contains(QStringLiteral("nnnn")),
           "the long name is not cut in the middle: " + name->text().toStdString());

    step("a folder row opened, a file in it selected");
    const QModelIndex folder = outline->model()->index(0, 0);
    outline->expand(folder);
    // The folder's rows may arrive after it is expanded, so they are waited for; the folder in the
    // fixtures must hold exactly one item.
    waitFor([&] { return outline->model()->rowCount(folder) == 1; },
            "the folder row shows nothing");
    selectRow(outline, outline->model()->index(0, 0, folder));
    savePicture(list, "list-window");

    step("Get Info on a file gone since it was listed: one alert, its long name wrapped");
    fs::remove(longName);
    // Still row 3 although the folder is open, as rows inside a folder are numbered under it and
    // do not shift the top level.
    selectRow(outline, outline->model()->index(3, 0));
    child<QAction>(list, "getInfoAction")->trigger();
    auto *alert = waitForWindow<QMessageBox>();
    expect(alert, "no alert for a file that cannot be read");
    QTest::qWait(300);
    saveScreen("long-name-alert");
    // On one line, a name of 255 characters would make the alert far wider than this.
    expect(alert->width() < 700, "the alert is " + std::to_string(alert->width()) + " wide");
    alert->buttons().front()->click();

    step("Ctrl+W closes the list window");
    // A shortcut reaches the window only while it is active, and closing the alert need not make
    // it so at once.
    list->activateWindow();
    waitFor([&] { return QTest::qWaitForWindowActive(list, 1000); },
            "the list window is not active");
    QTest::keyClick(list, Qt::Key_W, Qt::ControlModifier);
    waitFor([&] { return !list->isVisible(); }, "Ctrl+W left the list window open");
}

int runJourneys() {
    try {
        QWidget *info = openInfoWindowFromTheMenu(fixtures() / "notes.txt");
        datePicker(info);
        editAndApply(info);
        copyAndMove(info);
        recycle(info);
        listWindow();
        namesInAListWindow();
        goMenu();
        step("done");
        return 0;
    } catch (const StepFailed &failure) {
        std::fprintf(stderr, "FAIL: %s\n", failure.what.c_str());
        // Pictures of what was on screen at the failure, named after each window's object name.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                savePicture(widget, ("failure-" + widget->objectName().toStdString()).c_str());
        }
        return 1;
    }
}

class JourneyDelegate final : public AppDelegate {
public:
    void applicationDidFinishLaunching() override {
        AppDelegate::applicationDidFinishLaunching();
        // The walk starts from a timer so that launching can return first. It runs inside the
        // event loop, its waits run nested loops, and exit is called with its result once it is
        // over.
        QTimer::singleShot(300, [] { QCoreApplication::exit(runJourneys()); });
    }
};

std::unique_ptr<platform::ApplicationDelegate> makeJourneyDelegate() {
    return std::make_unique<JourneyDelegate>();
}

} // namespace

int main(int argc, char **argv) {
    registerInterfaceClasses();
    return platform::applicationMain(argc, argv, makeJourneyDelegate);
}
