// Opens a real list window on the files named on the command line, as the command that
// opens list windows does, expands the first folder row, selects a row, saves a picture
// and exits. Fails when the window cannot be made or does not fit a 1280x800 screen.
// Usage: list_window_driver OUTPUT.png FILE...

#include "app/app_delegate.h"
#include "app/register_interface_classes.h"
#include "list_window/list_window.h"
#include "utilities/file_system.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png FILE...\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    registerInterfaceClasses();
    AppDelegate delegate;

    std::vector<Path> files;
    for (int i = 2; i < argc; ++i)
        files.push_back(makePath(argv[i]));
    auto controller = std::make_shared<ListWindow>();
    controller->core->fire(ItemsAddedEvent(files));
    controller->showListWindow();

    int status = 1;
    QTimer::singleShot(500, [&] {
        auto *outline = controller->window()
                            ? controller->window()->findChild<platform::OutlineView *>()
                            : nullptr;
        if (!outline)
            return;
        const QAbstractItemModel &model = *outline->model();
        for (int row = 0; row < model.rowCount({}); ++row) {
            if (model.hasChildren(model.index(row, 0, {}))) {
                outline->expand(model.index(row, 0, {}));
                break;
            }
        }
    });
    QTimer::singleShot(1500, [&] {
        QWidget *window = controller->window();
        if (!window) {
            std::fprintf(stderr, "the list window did not load\n");
        } else if (window->width() > 1280 || window->height() > 800) {
            std::fprintf(stderr, "the list window is %dx%d, larger than 1280x800\n",
                         window->width(), window->height());
        } else if (!window->grab().save(QString::fromLocal8Bit(argv[1]))) {
            std::fprintf(stderr, "cannot save %s\n", argv[1]);
        } else {
            status = 0;
        }
        if (window)
            window->close();
        application.quit();
    });
    application.exec();
    return status;
}
