#include "app/app_delegate.h"
#include "controls/register_controls.h"
#include "info_window/controllers/register_panes.h"
#include "list_window/register_list_window.h"
#include "platform/ui/application.h"

int main(int argc, char **argv) {
    // The interface files name the program's own controls; the loader must know them first.
    registerControls();
    registerInfoWindowPanes();
    registerListWindowViews();
    return platform::applicationMain(argc, argv, makeApplicationDelegate);
}
