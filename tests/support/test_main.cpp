#include <QApplication>

#include <gtest/gtest.h>

// Every suite runs with a widget application on the main thread, so dispatch to
// the main thread, the event loop and offscreen widgets behave as in the program.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
