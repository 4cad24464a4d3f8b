// "Exit Program" ends the program from inside any modal loop, with real
// event loops, not the scripted prompter.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

#include "app/device_not_found_dialog.h"

namespace {

TEST(ProgramExit, EndsEveryModalLoopAtOnce) {
    QDialog window;  // the main window's loop
    QDialog dump;    // a dialog's loop above it, asking from its timer
    bool dumpReturned = false, windowReturned = false, gaveUp = false;
    QTimer::singleShot(0, &window, [&] {
        QTimer::singleShot(0, &dump, [] { leaveProgram(); });
        dump.exec();
        dumpReturned = true;
    });
    // Should the loops not end, a bound ends them, so the test fails instead of hanging.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&] {
        gaveUp = true;
        dump.reject();
        window.reject();
    });
    bound.start(5000);
    window.exec();
    windowReturned = true;
    EXPECT_TRUE(dumpReturned);
    EXPECT_TRUE(windowReturned);
    EXPECT_FALSE(gaveUp);

    // The application's own loop clears the request to leave for the tests that follow.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

}  // namespace
