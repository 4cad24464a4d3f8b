// The mission control page against kt43x-emu through the real serial transport.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <csignal>
#include <thread>

#include "pages/mission/mission_page.h"
#include "support/emulator_rig.h"
#include "widgets/ctrl_id.h"

namespace kt43x {
namespace {

struct EmulatedMission : test::EmulatedPageRig<CPageFiveDialog> {
    // Ten emulated minutes a second: a mission at one sample a minute moves quickly.
    EmulatedMission()
        : EmulatedPageRig({KT43X_EMU, "--model", "KT430", "--speed", "600", "--baud", "9600",
                           "--low-threshold", "0", "--high-threshold", "30"},
                          RecorderModel::KT430) {}
    QString status() { return ui::findCtrl<QLabel>(page.get(), 1032)->text(); }
    long currentSample() { return ui::findCtrl<QLineEdit>(page.get(), 1030)->text().toLong(); }
    // The first refresh has shown the recorder's thresholds.
    bool refreshed() { return ui::findCtrl<QLabel>(page.get(), 1047)->text() == "30.0C / 86.0F"; }
    void click(int id) { ui::findCtrl<QPushButton>(page.get(), id)->click(); }
};

TEST(MissionOverSerial, StartNowRunsAndStopMissionStops) {
    EmulatedMission m;
    ASSERT_NE(m.page, nullptr);
    ASSERT_TRUE(m.tickUntil([&] { return m.refreshed(); }));
    ui::findCtrl<QLineEdit>(m.page.get(), 1043)->setText("1");
    m.page->OnSampleRateEdited();
    m.prompter.messageAnswers = {QMessageBox::Ok};
    m.click(1033);
    ASSERT_EQ(m.prompter.messages.size(), 1u);
    EXPECT_TRUE(m.prompter.messages[0].text.startsWith("Begining a New Mission"))
        << m.prompter.messages[0].text.toStdString();
    ASSERT_TRUE(m.tickUntil([&] { return m.status() == "Mission in Progress"; })) << m.status().toStdString();
    const long first = m.currentSample();
    ASSERT_TRUE(m.tickUntil([&] { return m.currentSample() > first + 1; }));

    m.prompter.messageAnswers = {QMessageBox::Yes};
    m.click(1035);
    EXPECT_TRUE(m.tickUntil([&] { return m.status() == "Mission Stopped"; })) << m.status().toStdString();
    EXPECT_EQ(m.prompter.unexpected, 0);
}

TEST(MissionOverSerial, ExternalStartWaitsForTheSignal) {
    EmulatedMission m;
    ASSERT_NE(m.page, nullptr);
    ASSERT_TRUE(m.tickUntil([&] { return m.refreshed(); }));
    ui::findCtrl<QLineEdit>(m.page.get(), 1043)->setText("2");
    m.page->OnSampleRateEdited();
    m.prompter.messageAnswers = {QMessageBox::Ok};
    m.click(1034);
    ASSERT_TRUE(m.tickUntil([&] { return m.status() == "Waiting for External Start"; }));
    // Still waiting a few cycles later: nothing starts on its own.
    for (int i = 0; i < 20; ++i) {
        m.page->OnTimer();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(m.status(), "Waiting for External Start");
    m.emulator.say("start");
    EXPECT_TRUE(m.tickUntil([&] { return m.status() == "Mission in Progress"; })) << m.status().toStdString();
}

}  // namespace
}  // namespace kt43x
