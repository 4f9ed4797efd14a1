#include "platform/ui/open_panel.h"

#include "support/temp_dir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using platform::OpenPanelAnswer;
using platform::OpenPanelOptions;

using Paths = std::vector<std::string>;

// Counts callbacks as well as keeping the last answer, so a test can tell no answer yet (calls is
// 0) from a cancelled panel (calls is 1, answer empty), and can notice a second callback.
struct Completion {
    int calls = 0;
    OpenPanelAnswer answer;
};

void begin(const OpenPanelOptions &options, Completion &completion) {
    // The callback holds a reference, so the Completion must outlive the panel; tests finish the
    // panel before theirs goes out of scope.
    platform::beginOpenPanel(options, [&completion](OpenPanelAnswer answer) {
        ++completion.calls;
        completion.answer = std::move(answer);
    });
}

// Takes the first visible file dialog it meets and gives null if there is none. It cannot tell two
// panels apart, so only one may be open at a time.
QFileDialog *shownPanel() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The dialog has both a list and a detail view but shows one at a time. The visible one is needed,
// since mouse clicks are aimed at positions on screen.
QAbstractItemView *shownFileView(const QFileDialog &panel) {
    for (const char *name : {"listView", "treeView"})
        if (auto *view = panel.findChild<QAbstractItemView *>(name); view && view->isVisible())
            return view;
    return nullptr;
}

// The view's row for `name`, once the panel's model has listed its folder.
QModelIndex rowNamed(const QAbstractItemView &view, const QString &name) {
    // The file system model fills in from the event loop, so the rows are searched again until the
    // name turns up or the wait times out. On a timeout the index stays invalid, which callers
    // must check before they use it.
    QModelIndex found;
    (void)QTest::qWaitFor([&] {
        // Read afresh on each try, because the root index belongs to the folder the view shows at
        // that moment.
        const QModelIndex root = view.rootIndex();
        for (int row = 0; row < view.model()->rowCount(root); ++row)
            if (const QModelIndex index = view.model()->index(row, 0, root);
                index.data().toString() == name)
                found = index;
        return found.isValid();
    });
    return found;
}

// Shows the panel on `folder` and Ctrl-clicks each of `names` in its file view, as a user
// picks several items.
void showAndCtrlClick(const OpenPanelOptions &options, Completion &completion,
                      const std::filesystem::path &folder, const std::vector<QString> &names,
                      QFileDialog *&panel, QAbstractItemView *&view) {
    // The panel and view come back through reference parameters because the ASSERT macros need a
    // function that returns void. A fatal failure leaves only this helper, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE to stop as well.
    begin(options, completion);
    panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    panel->setDirectory(QString::fromStdString(folder.string()));
    view = shownFileView(*panel);
    ASSERT_NE(view, nullptr);
    for (const QString &name : names) {
        const QModelIndex row = rowNamed(*view, name);
        ASSERT_TRUE(row.isValid()) << name.toStdString();
        // Control adds the row to what is already selected, where a plain click would replace it.
        // The event goes to the viewport because visualRect() gives viewport coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(row).center());
    }
}

// Finishes the panel as `finish` does and waits for its answer and its deletion.
void finishPanel(QFileDialog *panel, const Completion &completion,
                 const std::function<void(QFileDialog &)> &finish) {
    // Becomes null by itself when the dialog is destroyed, so the deletion can be watched without
    // touching a dangling pointer.
    QPointer<QFileDialog> guard = panel;
    finish(*panel);
    // Waits for both events, as neither the answer nor the deletion has to happen inside `finish`.
    ASSERT_TRUE(QTest::qWaitFor([&] { return completion.calls > 0 && guard.isNull(); }));
    EXPECT_EQ(completion.calls, 1);
}

class OpenPanel : public testing::Test {
protected:
    TempDir dir;
};

} // namespace

TEST_F(OpenPanel, SeamAnswersFromAPostedCallWithTheOptionsItWasBegunWith) {
    // The flags are a mixture of true and false, so an option lost or swapped on its way to the
    // answerer shows up in the comparison.
    const OpenPanelOptions options{.showsHiddenFiles = true,
                                   .allowsMultipleSelection = true,
                                   .canChooseDirectories = true,
                                   .canChooseFiles = false};
    std::vector<OpenPanelOptions> asked;
    // While this object is in scope the lambda supplies the answer and no dialog appears, which
    // the null shownPanel() below confirms.
    platform::ScopedOpenPanelAnswerer answerer([&](const OpenPanelOptions &given) {
        asked.push_back(given);
        return OpenPanelAnswer(Paths{"/one", "/two"});
    });
    Completion completion;
    begin(options, completion);
    // The callback must arrive from the event loop and not from within the call that begins the
    // panel, so callers can finish their own work first.
    EXPECT_EQ(completion.calls, 0) << "answered inline";
    EXPECT_EQ(shownPanel(), nullptr);

    ASSERT_TRUE(QTest::qWaitFor([&] { return completion.calls > 0; }));
    EXPECT_EQ(completion.calls, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), options);
    EXPECT_EQ(completion.answer, OpenPanelAnswer(Paths{"/one", "/two"}));
}

TEST_F(OpenPanel, ShownModelessInTheModeTheOptionsAskForAndCancelledToNothing) {
    using Mode = QFileDialog::FileMode;
    using Selection = QAbstractItemView::SelectionMode;
    // Qt has no file mode that takes files and folders together, so that case expects
    // ExistingFiles, the same as plain files. Directory mode has no multiple form either, so
    // "folders" differs from "one folder" only in the view's selection mode. Cases that leave
    // canChooseFiles out rely on files being allowed by default.
    const struct {
        const char *label;
        OpenPanelOptions options;
        Mode mode;
        bool dirsOnly;
        Selection selection;
    } cases[] = {
        {"one file", {}, Mode::ExistingFile, false, Selection::SingleSelection},
        {"files, hidden ones shown",
         {.showsHiddenFiles = true, .allowsMultipleSelection = true},
         Mode::ExistingFiles,
         false,
         Selection::ExtendedSelection},
        {"one folder",
         {.canChooseDirectories = true, .canChooseFiles = false},
         Mode::Directory,
         true,
         Selection::SingleSelection},
        {"folders",
         {.allowsMultipleSelection = true, .canChooseDirectories = true, .canChooseFiles = false},
         Mode::Directory,
         true,
         Selection::ExtendedSelection},
        {"files and folders",
         {.allowsMultipleSelection = true, .canChooseDirectories = true},
         Mode::ExistingFiles,
         false,
         Selection::ExtendedSelection},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Completion completion;
        // Beginning must return with the panel already visible and unanswered; no events are
        // processed between this call and the checks.
        begin(c.options, completion);
        QFileDialog *panel = shownPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(completion.calls, 0);
        EXPECT_FALSE(panel->isModal());
        EXPECT_EQ(panel->windowModality(), Qt::NonModal);
        EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(panel->fileMode(), c.mode);
        EXPECT_EQ(panel->testOption(QFileDialog::ShowDirsOnly), c.dirsOnly);
        EXPECT_EQ(panel->filter().testFlag(QDir::Hidden), c.options.showsHiddenFiles);
        // A folders-only panel must leave files out of the listing too: for "one folder" dirsOnly
        // is true, so the Files flag has to be off.
        EXPECT_EQ(panel->filter().testFlag(QDir::Files), !c.dirsOnly);
        const QAbstractItemView *view = shownFileView(*panel);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->selectionMode(), c.selection);

        finishPanel(panel, completion, [](QFileDialog &shown) { shown.reject(); });
        // Cancelling gives an empty optional, which is different from an answer holding an empty
        // list of paths.
        EXPECT_FALSE(completion.answer.has_value());
    }
}

TEST_F(OpenPanel, AcceptedAnswersTheChosenFilesAbsolutePath) {
    const std::string file = dir.file("chosen.txt", "text").string();
    Completion completion;
    begin({}, completion);
    QFileDialog *panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    finishPanel(panel, completion, [&](QFileDialog &shown) {
        shown.selectFile(QString::fromStdString(file));
        // QFileDialog narrows accept to protected; QDialog's is the public slot.
        static_cast<QDialog &>(shown).accept();
    });
    // A single choice still arrives as a list, here with one path, and it must match the file's
    // path character for character.
    EXPECT_EQ(completion.answer, OpenPanelAnswer(Paths{file}));
}

// Open as a user presses it: the entries control-clicked in the file view, then the
// panel's Open button.
TEST_F(OpenPanel, OpenTakesTheSelectedFoldersWhereFoldersMayBeChosen) {
    const std::string first = dir.folder("first").string();
    const std::string second = dir.folder("second").string();
    const std::string file = dir.file("file.txt", "text").string();
    // The second case mixes a folder with a file, which neither of Qt's modes offers by itself;
    // the answer must hold both and not only the entry of one kind.
    const struct {
        const char *label;
        OpenPanelOptions options;
        std::vector<QString> clicked;
        Paths chosen;
    } cases[] = {
        {"folders",
         {.allowsMultipleSelection = true, .canChooseDirectories = true, .canChooseFiles = false},
         {"first", "second"},
         {first, second}},
        {"files and folders",
         {.allowsMultipleSelection = true, .canChooseDirectories = true},
         {"first", "file.txt"},
         {first, file}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Completion completion;
        QFileDialog *panel = nullptr;
        QAbstractItemView *view = nullptr;
        ASSERT_NO_FATAL_FAILURE(
            showAndCtrlClick(c.options, completion, dir.path(), c.clicked, panel, view));
        // The button is fetched before finishing, so the test can insist that it is enabled:
        // click() on a disabled button does nothing, and the wait for an answer would merely time
        // out.
        QPushButton *open = panel->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(open->isEnabled());

        finishPanel(panel, completion, [&](QFileDialog &) { open->click(); });
        // In the order the selection model keeps, which need not be the clicks' order.
        ASSERT_TRUE(completion.answer);
        // Copied so that it can be sorted; sorting both sides makes the comparison independent of
        // selection order yet still catches a missing, extra or repeated path.
        Paths chosen = *completion.answer;
        std::sort(chosen.begin(), chosen.end());
        Paths expected = c.chosen;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(chosen, expected);
    }
}

// Two files and a folder chosen in one go, as a user does: clicks with Ctrl held, then
// Open or the Return key; the folder is chosen with the files, not entered.
TEST_F(OpenPanel, FilesAndAFolderSelectedTogetherAreAllChosen) {
    const std::string one = dir.file("one.txt", "1").string();
    const std::string two = dir.file("two.txt", "2").string();
    const std::string folder = dir.folder("folder").string();
    // Gives the folder contents of its own. The answer is compared whole, so inside.txt turning up
    // in it would fail the test.
    dir.file("folder/inside.txt");
    // The click order matters because the last entry clicked becomes the view's current item.
    // Return is therefore pressed with the folder current in the second case and with two.txt
    // current in the third, and both must give the same three paths.
    const struct {
        const char *label;
        std::vector<QString> clicked;
        bool byReturn;
    } cases[] = {
        {"the folder clicked last, Open", {"one.txt", "two.txt", "folder"}, false},
        {"the folder clicked last, Return", {"one.txt", "two.txt", "folder"}, true},
        {"the folder clicked first, Return", {"folder", "one.txt", "two.txt"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Completion completion;
        QFileDialog *panel = nullptr;
        QAbstractItemView *view = nullptr;
        ASSERT_NO_FATAL_FAILURE(
            showAndCtrlClick({.allowsMultipleSelection = true, .canChooseDirectories = true},
                             completion, dir.path(), c.clicked, panel, view));
        finishPanel(panel, completion, [&](QFileDialog &shown) {
            if (c.byReturn)
                QTest::keyClick(view, Qt::Key_Return);
            else
                shown.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();
        });
        ASSERT_TRUE(completion.answer);
        Paths chosen = *completion.answer;
        std::sort(chosen.begin(), chosen.end());
        Paths expected{folder, one, two};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(chosen, expected);
    }
}

// A folder's path typed into the name field and Return choose the folder, where folders
// may be chosen.
TEST_F(OpenPanel, ATypedFolderPathIsChosenWhereFoldersMayBeChosen) {
    const std::string folder = dir.folder("typed folder").string();
    Completion completion;
    begin({.allowsMultipleSelection = true, .canChooseDirectories = true}, completion);
    QFileDialog *panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    // The panel is put on the parent folder, so the typed absolute path names an entry inside the
    // folder being shown.
    panel->setDirectory(QString::fromStdString(dir.path().string()));
    auto *nameField = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameField, nullptr);
    QTest::keyClicks(nameField, QString::fromStdString(folder));
    // Typing can open the completer's list of suggestions. It is hidden first so that Return
    // confirms the typed text and does not go to a suggestion; a completer that works inline has
    // no popup, hence the null check.
    if (QCompleter *completer = nameField->completer(); completer && completer->popup())
        completer->popup()->hide();
    finishPanel(panel, completion,
                [&](QFileDialog &) { QTest::keyClick(nameField, Qt::Key_Return); });
    EXPECT_EQ(completion.answer, OpenPanelAnswer(Paths{folder}));
}

// A user who clicked an entry and then typed a path into the name field means the path.
TEST_F(OpenPanel, ANameTypedAfterAClickIsWhatOpenTakes) {
    dir.folder("clicked");
    const std::string typed = dir.file("typed.txt", "text").string();
    Completion completion;
    begin({.allowsMultipleSelection = true, .canChooseDirectories = true}, completion);
    QFileDialog *panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    panel->setDirectory(QString::fromStdString(dir.path().string()));
    QAbstractItemView *view = shownFileView(*panel);
    ASSERT_NE(view, nullptr);
    const QModelIndex row = rowNamed(*view, "clicked");
    ASSERT_TRUE(row.isValid());
    // A plain click leaves "clicked" selected in the view, so the selection and the name field
    // disagree once the other path is typed.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(row).center());
    auto *nameField = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameField, nullptr);
    // keyClicks inserts into the text already there, and selecting an entry can fill this field,
    // so it must be emptied before typing.
    nameField->clear();
    QTest::keyClicks(nameField, QString::fromStdString(typed));
    finishPanel(panel, completion,
                [&](QFileDialog &) { QTest::keyClick(nameField, Qt::Key_Return); });
    EXPECT_EQ(completion.answer, OpenPanelAnswer(Paths{typed}));
}

TEST_F(OpenPanel, OpenEntersASelectedFolderWhereOnlyFilesMayBeChosen) {
    const std::string folder = dir.folder("folder").string();
    Completion completion;
    // Folders are not asked for here, so the same Open press that chooses a folder in the tests
    // above has to navigate instead.
    begin({.allowsMultipleSelection = true}, completion);
    QFileDialog *panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    panel->setDirectory(QString::fromStdString(dir.path().string()));
    QAbstractItemView *view = shownFileView(*panel);
    ASSERT_NE(view, nullptr);
    const QModelIndex row = rowNamed(*view, "folder");
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
    // Clicked directly and not through finishPanel, which would wait for an answer that must not
    // come.
    panel->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();

    // Checked with no wait, so the panel must have changed folder by the time click() returns.
    EXPECT_EQ(panel->directory().absolutePath().toStdString(), folder);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(completion.calls, 0);
    // Entering the folder left the panel open, so it is cancelled here, while the Completion its
    // callback refers to still exists.
    finishPanel(panel, completion, [](QFileDialog &shown) { shown.reject(); });
}
