// main() of the core test executables: the program's start-up wiring, as main makes it,
// before any test opens a device or a log; then GoogleTest.
#include "app/app_wiring.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    APP_installWiring();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
