// main() of the UI test executables: a QApplication (offscreen in ctest) around GoogleTest,
// with the core's start-up wiring made as qx's main makes it; a test that starts the
// program (ui_start.h) gets the windows' part too. The rotator program's tests share this
// main without the logger's core (QX_TEST_MAIN_WITHOUT_QX): that program has no wiring.
#ifndef QX_TEST_MAIN_WITHOUT_QX
#include "app/app_wiring.h"
#endif

#include "ui_wait.h"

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
    app.installEventFilter(new qxtest::ModalGuard(&app));
    // Every wait of a UI test turns the event loop, whichever header brought the wait.
    qxtest::waitStep() = qxtest::turnOfTheEventLoop;
#ifndef QX_TEST_MAIN_WITHOUT_QX
    APP_installWiring();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new qxtest::PendingAnswersCheck);
    return RUN_ALL_TESTS();
}
