#include "app/app_delegate.h"
#include "app/register_interface_classes.h"
#include "platform/ui/application.h"

int main(int argc, char **argv) {
    // The interface files name the program's own controls; the loader must know them first.
    registerInterfaceClasses();
    return platform::applicationMain(argc, argv, makeApplicationDelegate);
}
