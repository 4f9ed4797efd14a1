#include "utilities/marlune_view_controller.h"

#include "platform/runtime/process_info.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Counts the set-up hook and the control wiring.
class CountingPane final : public MarluneViewController {
public:
    int initializations = 0;
    int connections = 0;

    void initialize() override { ++initializations; }

protected:
    void connectControls() override { ++connections; }
};

struct Case {
    const char *label;
    platform::OperatingSystemVersion version;
    // What two assignments of a view run of the set-up hook.
    int initializationsBySetter;
};

TEST(MarluneViewController, TheViewSetterLoadsTheViewOnlyBeforeTheSystemLoadsItItself) {
    const Case cases[] = {
        {"10.9: each assignment loads the view again", {10, 9, 5}, 2},
        {"10.10", {10, 10, 0}, 0},
        {"10.15", {10, 15, 7}, 0},
        {"11.0", {11, 0, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        platform::ScopedOperatingSystemVersion system(c.version);
        CountingPane pane;
        QWidget first, second;
        pane.setView(&first);
        pane.setView(&second);
        EXPECT_EQ(pane.view(), &second);
        EXPECT_EQ(pane.initializations, c.initializationsBySetter);
        EXPECT_EQ(pane.connections, c.initializationsBySetter > 0 ? 1 : 0)
            << "controls are wired once however often the view loads";

        // The platform's own load, on any system, sets the pane up once more.
        CountingPane loaded;
        MarluneViewController::viewHasLoaded(loaded);
        EXPECT_EQ(loaded.initializations, 1);
        EXPECT_EQ(loaded.connections, 1);
    }
}

} // namespace
