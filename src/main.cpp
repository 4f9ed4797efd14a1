#include "platform/application.h"

int main(int argc, char **argv) {
    platform::applicationMain(argc, argv);
    return 0;
}
