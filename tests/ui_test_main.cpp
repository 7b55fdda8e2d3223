// main() of the UI test executables: a QApplication (offscreen in ctest) around GoogleTest,
// with the core's start-up wiring made as main makes it; a test that starts the program
// (ui_start.h) gets the windows' part too.
#include "app/app_wiring.h"

#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Downloads to any address but loopback end at a closed loopback port (test_support.cpp).
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qputenv(name, "http://127.0.0.1:9");
    for (const char* name : {"no_proxy", "NO_PROXY"})
        qputenv(name, "localhost,127.0.0.0/8,::1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    APP_installWiring();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
