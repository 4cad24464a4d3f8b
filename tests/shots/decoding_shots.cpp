#include "decoding_shots.h"

#include <QApplication>
#include <QKeyEvent>

#include "pages/alarmlog/alarm_log_page.h"
#include "pages/datalog/datalog_page.h"
#include "shot_rig.h"
#include "widgets/oscope_ctrl.h"

namespace {

using kt43x::shots::PageRig;
using kt43x::shots::SavePicture;
using kt43x::shots::ShowPage;

}  // namespace

void takeDecodingShots(const QString& outDir) {
    {
        // Its ADC 2 ramp starts below the low threshold.
        PageRig rig("KT431.img", kt43x::RecorderModel::KT431);
        CPageElevenDialog page(rig.context);
        ShowPage(page);
        for (int i = 0; i < 30; ++i) page.OnTimer();
        SavePicture(page, outDir + "/alarm-log-kt431-first-sample.png");
    }
    {
        PageRig rig("KT430.img", kt43x::RecorderModel::KT430);
        rig.port.image[kt43x::reg::kMissionStartDay] = 0x31;  // 31 February
        rig.port.image[kt43x::reg::kMissionStartMonth] = 0x02;
        CPageThreeDialog page(rig.context);
        ShowPage(page);
        for (int i = 0; i < 300 && (i < 3 || page.control().reading()); ++i) page.OnTimer();
        // The cursor on a sample, so its time shows too.
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QCoreApplication::sendEvent(&page.graph(), &end);
        page.OnTimer();
        SavePicture(page, outDir + "/datalog-start-not-a-date.png");
    }
}
