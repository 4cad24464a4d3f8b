#include "readout_shots.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "pages/datalog/datalog_page.h"
#include "pages/histogram/histogram_page.h"
#include "shot_rig.h"
#include "widgets/ctrl_id.h"
#include "widgets/oscope_ctrl.h"

namespace {

using kt43x::shots::PageRig;
using kt43x::shots::PointAt;
using kt43x::shots::SavePicture;
using kt43x::shots::ShowPage;

void Click(QWidget& page, int id) { ui::findCtrl<QAbstractButton>(&page, id)->click(); }

void Read(CDatalogPage& page) {
    for (int i = 0; i < 300 && (i < 3 || page.control().reading()); ++i) page.OnTimer();
    page.OnTimer();
}

void Read(CHistogramPage& page) {
    for (int i = 0; i < 100 && page.RefreshRequested(); ++i) page.OnTimer();
    page.OnTimer();
}

// The cursor on the highest bin that holds samples, where the axis is least forgiving.
void CursorOnLastFilledBin(CHistogramPage& page) {
    const auto& records = page.Graph().records();
    int last = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].value != 0) last = static_cast<int>(i);
    PointAt(page.Graph(), last);
    page.OnTimer();
}

void DatalogShots(const QString& outDir) {
    using namespace kt43x::datalog_ctrl;
    {
        PageRig rig("KT430.img", kt43x::RecorderModel::KT430);
        CPageThreeDialog page(rig.context);
        ShowPage(page);
        Read(page);
        PointAt(page.graph(), 69);
        page.OnTimer();
        Click(page, kCelsius);
        Read(page);
        SavePicture(page, outDir + "/datalog-kt430-celsius-cursor.png");
    }
    PageRig rig("KT431.img", kt43x::RecorderModel::KT431);
    CPageEightDialog page(rig.context);
    ShowPage(page);
    Click(page, kChannels[1]);
    Read(page);
    PointAt(page.graph(), 116);
    page.OnTimer();
    SavePicture(page, outDir + "/datalog-kt431-adc1-thresholds.png");
    Click(page, kChannels[2]);
    Read(page);
    SavePicture(page, outDir + "/datalog-kt431-adc2-thresholds.png");
    Click(page, kChannels[0]);
    Read(page);
    SavePicture(page, outDir + "/datalog-kt431-back-on-temperature.png");
}

void HistogramShots(const QString& outDir) {
    using namespace kt43x::histogram_ctrl;
    {
        PageRig rig("KT430.img", kt43x::RecorderModel::KT430);
        CPageSevenDialog page(rig.context);
        ShowPage(page);
        Click(page, kCelsius);
        Read(page);
        CursorOnLastFilledBin(page);
        SavePicture(page, outDir + "/histogram-kt430-last-filled-bin.png");
        PointAt(page.Graph(), 62);
        page.OnTimer();
        SavePicture(page, outDir + "/histogram-kt430-bin-62.png");
        CursorOnLastFilledBin(page);
        Click(page, kFitToData);
        page.OnTimer();
        SavePicture(page, outDir + "/histogram-kt430-fit.png");
    }
    PageRig rig("KT431.img", kt43x::RecorderModel::KT431);
    CPageNineDialog page(rig.context);
    ShowPage(page);
    Click(page, kAdc1);
    Read(page);
    CursorOnLastFilledBin(page);
    SavePicture(page, outDir + "/histogram-kt431-adc1-last-filled-bin.png");
    PointAt(page.Graph(), 62);
    page.OnTimer();
    SavePicture(page, outDir + "/histogram-kt431-adc1-bin-62.png");
    CursorOnLastFilledBin(page);
    Click(page, kFitToData);
    page.OnTimer();
    SavePicture(page, outDir + "/histogram-kt431-adc1-fit.png");
}

}  // namespace

void takeReadoutShots(const QString& outDir) {
    DatalogShots(outDir);
    HistogramShots(outDir);
}
