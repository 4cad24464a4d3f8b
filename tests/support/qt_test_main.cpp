// main() of the widget tests: a QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("kt43x-test");
    QApplication::setApplicationName("kt43x-test");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
