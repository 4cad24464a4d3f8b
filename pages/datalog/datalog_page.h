// Tab pages 3 (KT430) and 8 (KT431): the datalog of the last mission as a
// graph with cursor and range read-outs, zoom, markers, the export file and
// the printed report. The KT431 page adds the channel choice.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "datalog_control.h"
#include "mission/datalog_texts.h"
#include "pages/common/pages_layer.h"
#include "pages/common/save_and_print.h"
#include "pages/common/tab_page.h"

class COScopeCtrl;
class CValueLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class CDatalogPage : public CTabPageDialog {
    Q_OBJECT
public:
    CDatalogPage(int dialogId, int pageNumber, bool kt431, PageContext& context, QWidget* parent);

    void OnInitDialog() override;
    void Activate() override;

    void OnRefresh();
    // The unit and the channel show the mission held at once; only Refresh reads.
    void OnUnit(kt43x::TemperatureUnit unit);
    void OnSave();
    void OnPrint();
    void OnSavePdf();
    void OnSaveEpcis();
    void OnMarkers();
    void OnZoom(int button);
    void OnChannel(kt43x::datalog::Channel channel);

    COScopeCtrl& graph() { return *m_pGraph; }
    const kt43x::DatalogControl& control() const { return m_Control; }
    const kt43x::datalog::DatalogOptions& options() const { return m_Options; }
    const kt43x::datalog::StoredTexts& storedTexts() const { return m_Stored; }

protected:
    void RefreshCycle() override;

private:
    void buildControls();
    std::deque<std::string> reportLines(const ui::PrintChoices& choices,
                                        const std::optional<report::ReadingSeal>& seal) const;
    // "Datalog.txt" or its CSV form; nothing when there is nothing to save.
    std::vector<std::string> exportLines(bool csv) const;
    // The mission of the read an EPCIS save asked for, as its document in the file.
    void writeEpcis(const kt43x::DatalogControl::EpcisSave& save) const;
    // The same as an Excel workbook; nothing when there is nothing to save.
    std::optional<report::Workbook> exportWorkbook() const;
    void showDecoded();
    // The mission held, in the unit and channel chosen: graph, thresholds, titles, read-outs.
    void showMission();
    void showCursor();
    void showHighestLowest();
    void showStatistics();
    void enableChannels(std::uint8_t enables);
    // Volts have no unit to choose.
    void enableUnits();
    // A KT431 read with no channel enabled: nothing to show or save.
    bool decodedNothing() const;
    kt43x::datalog::ShownPoints shownPoints() const;

    bool m_bKT431;
    kt43x::DatalogControl m_Control;
    kt43x::datalog::DatalogOptions m_Options;
    kt43x::datalog::StoredTexts m_Stored;
    std::optional<ui::SaveAndPrint> m_Files;
    bool m_bMarkers = false;
    int m_nShown = 0;  // missions and switches shown
    // The statistics are worked out again only when the data or the shown range change.
    using StatisticsKey = std::array<int, 3>;
    StatisticsKey m_StatisticsKey{-1, -1, -1};
    CValueLabel* m_pStatistics = nullptr;
    CValueLabel* m_pArchiveStatus = nullptr;
    COScopeCtrl* m_pGraph = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pRefresh = nullptr;
    std::array<QRadioButton*, 4> m_Channels{};
};

class CPageThreeDialog : public CDatalogPage {
    Q_OBJECT
public:
    explicit CPageThreeDialog(PageContext& context, QWidget* parent = nullptr);
};

class CPageEightDialog : public CDatalogPage {
    Q_OBJECT
public:
    explicit CPageEightDialog(PageContext& context, QWidget* parent = nullptr);
};
