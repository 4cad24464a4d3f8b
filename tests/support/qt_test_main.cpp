// main() of the widget tests: a QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {

// Every test starts from an empty profile and data folder of its own, never
// the user's: the dialogs remember choices there, which would carry from one
// test to the next, and the mission archive is written there.
class FreshProfile final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        folder_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_->path());
        // The default archive file lives under the data folder: the test's, never the user's.
        setenv("XDG_DATA_HOME", qPrintable(folder_->path() + "/data"), 1);
    }
    std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // An archive named for the user's own runs would come before the test's.
    unsetenv("KT43X_ARCHIVE");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("kt43x-test");
    QApplication::setApplicationName("kt43x-test");
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshProfile);
    return RUN_ALL_TESTS();
}
