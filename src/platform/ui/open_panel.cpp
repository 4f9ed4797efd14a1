#include "platform/ui/open_panel.h"

#include "platform/runtime/dispatch.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <optional>
#include <utility>

namespace platform {

namespace {

const ScopedOpenPanelAnswerer::Answer *g_answer = nullptr;

// The file list's two views (list and details); they share one selection model.
QList<QAbstractItemView *> fileViews(const QFileDialog &dialog) {
    QList<QAbstractItemView *> views;
    for (const char *name : {"listView", "treeView"})
        if (auto *view = dialog.findChild<QAbstractItemView *>(name))
            views << view;
    return views;
}

// Qt's own dialog chooses files or one folder, never both. Where folders may be chosen
// with files, Open, and Return in the views, take what the views have selected as it
// is, folders included, where Qt's dialog would enter the folder; a double click still
// enters one. A path typed since the last click in the views is what Open takes, a
// folder's path too, as Qt's dialog selects entries along a typed path while it
// completes it; Open with nothing selected goes to Qt's own accept.
class OpenPanel final : public QFileDialog {
public:
    bool takesSelectedFolders = false;

    /// Follows what the user did last: typed a name, or picked in the views.
    void watchTyping() {
        if (auto *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            connect(nameField, &QLineEdit::textEdited, this, [this] { m_typed = true; });
        for (auto *view : fileViews(*this)) {
            connect(view, &QAbstractItemView::pressed, this, [this] { m_typed = false; });
            view->installEventFilter(this);
        }
    }

    /// The chosen entries as absolute paths, in the panel's order.
    std::vector<std::string> chosenPaths() const {
        std::vector<std::string> paths;
        if (m_typedChoice) {
            paths.push_back(QFile::encodeName(*m_typedChoice).toStdString());
            return paths;
        }
        for (const QString &file : selectedFiles())
            paths.push_back(QFile::encodeName(QFileInfo(file).absoluteFilePath()).toStdString());
        return paths;
    }

protected:
    // Return in a view activates its current row, which enters a folder; where folders
    // may be chosen it is Open instead, for the whole selection.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (takesSelectedFolders && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier) {
                accept();
                return true;
            }
        }
        return QFileDialog::eventFilter(watched, event);
    }

    void accept() override {
        if (takesSelectedFolders && m_typed && acceptTypedPath())
            return;
        const auto views = fileViews(*this);
        const bool viewsHaveSelection = std::any_of(views.begin(), views.end(), [](auto *view) {
            return view->selectionModel() && view->selectionModel()->hasSelection();
        });
        if (takesSelectedFolders && viewsHaveSelection && !m_typed)
            QDialog::accept();
        else
            QFileDialog::accept();
    }

private:
    // True when the typed text named an existing item, file or folder, now chosen.
    bool acceptTypedPath() {
        auto *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!nameField || nameField->text().isEmpty())
            return false;
        const QFileInfo typed(directory(), nameField->text());
        if (!typed.exists())
            return false;
        m_typedChoice = typed.absoluteFilePath();
        QDialog::accept();
        return true;
    }

    bool m_typed = false;
    std::optional<QString> m_typedChoice;
};

void configure(OpenPanel &panel, const OpenPanelOptions &options) {
    panel.setOption(QFileDialog::DontUseNativeDialog);
    if (options.canChooseFiles) {
        panel.setFileMode(options.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                          : QFileDialog::ExistingFile);
        panel.takesSelectedFolders = options.canChooseDirectories;
    } else {
        panel.setFileMode(QFileDialog::Directory);
        panel.setOption(QFileDialog::ShowDirsOnly);
        // Directory mode selects one folder; its accept takes every selected one.
        if (options.allowsMultipleSelection)
            for (auto *view : fileViews(panel))
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    // After the file mode and options, which set the filter themselves.
    if (options.showsHiddenFiles)
        panel.setFilter(panel.filter() | QDir::Hidden);
}

} // namespace

void beginOpenPanel(const OpenPanelOptions &options,
                    std::function<void(OpenPanelAnswer)> completion) {
    if (g_answer) {
        dispatch::onMain([answer = *g_answer, options, completion = std::move(completion)] {
            completion(answer(options));
        });
        return;
    }

    auto *panel = new OpenPanel;
    configure(*panel, options);
    panel->watchTyping();
    QObject::connect(panel, &QDialog::finished, panel,
                     [panel, completion = std::move(completion)](int result) mutable {
                         // A dialog may be finished again before it is deleted.
                         if (!completion)
                             return;
                         const auto complete = std::exchange(completion, nullptr);
                         OpenPanelAnswer answer;
                         if (result == QDialog::Accepted)
                             answer = panel->chosenPaths();
                         panel->deleteLater();
                         complete(std::move(answer));
                     });
    panel->show();
}

ScopedOpenPanelAnswerer::ScopedOpenPanelAnswerer(Answer answer)
    : m_answer(std::move(answer)), m_previous(g_answer) {
    g_answer = &m_answer;
}

ScopedOpenPanelAnswerer::~ScopedOpenPanelAnswerer() {
    g_answer = m_previous;
}

} // namespace platform
