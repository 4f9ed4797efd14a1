// Opens a real info window on the files named on the command line, through the same
// calls the command that opens info windows makes, saves a picture of it and exits.
// Fails when the window cannot be made or does not fit a 1280x800 screen.
// Usage: info_window_driver OUTPUT.png FILE...

#include "app/app_delegate.h"
#include "app/register_interface_classes.h"
#include "info_window/file_info_window_controller.h"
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
    // The window's requests go to the application-wide container and loop.
    AppDelegate delegate;

    std::vector<Path> files;
    for (int i = 2; i < argc; ++i)
        files.push_back(makePath(argv[i]));
    auto controller = std::make_shared<FileInfoWindowController>();
    if (!controller->bootstrap(files)) {
        std::fprintf(stderr, "no file could be read\n");
        return 1;
    }
    controller->showInfoWindow();

    int status = 1;
    QTimer::singleShot(1000, [&] {
        QWidget *window = controller->window();
        if (!window) {
            std::fprintf(stderr, "the info window did not load\n");
        } else if (window->width() > 1280 || window->height() > 800) {
            std::fprintf(stderr, "the info window is %dx%d, larger than 1280x800\n",
                         window->width(), window->height());
        } else if (!window->grab().save(QString::fromLocal8Bit(argv[1]))) {
            std::fprintf(stderr, "cannot save %s\n", argv[1]);
        } else {
            status = 0;
        }
        window->close();
        application.quit();
    });
    application.exec();
    return status;
}
