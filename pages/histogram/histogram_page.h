// Tab pages 7 (KT430) and 9 (KT431), the histogram: the 63 drawn bins as
// bars, the range and count of the bin under the cursor, the unit buttons,
// "Datahist.txt" and the histogram report. The KT431 page also shows the
// histogram of ADC channel 1.
#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "histogram_controls.h"
#include "mission/histogram_document.h"
#include "pages/common/pages_layer.h"
#include "pages/common/save_and_print.h"
#include "pages/common/tab_page.h"

class COScopeCtrl;
class CValueLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class CHistogramPage : public CTabPageDialog {
    Q_OBJECT
public:
    void OnInitDialog() override;
    void Activate() override;

    void OnRefresh() { m_bRefresh = true; }
    // The unit and the source show the mission held at once; only Refresh reads.
    void OnUnit(kt43x::TemperatureUnit unit);
    void OnSave();
    void OnPrint();
    void OnSavePdf();
    void OnSource(kt43x::HistogramSource source);
    // Beyond the original: the X axis spans the bins holding samples, or all again.
    void OnFitToData(bool fit);

    COScopeCtrl& Graph() { return *m_pGraph; }
    const kt43x::HistogramDocument& Document() const { return m_Document; }
    const kt43x::HistogramOptions& Options() const { return m_Options; }
    const kt43x::HistogramCursor& Cursor() const { return m_Cursor; }
    bool RefreshRequested() const { return m_bRefresh; }

protected:
    CHistogramPage(PageContext& context, int dialogId, int pageNumber, bool kt431, const char* name);
    void RefreshCycle() override;

private:
    // Through the printer dialog, or into the PDF file, with the page's reads waiting.
    void printReport(const std::optional<QString>& pdf);
    std::deque<std::string> reportLines(const ui::PrintChoices& choices,
                                        const std::optional<report::ReadingSeal>& seal) const;
    // "Datahist.txt" or its CSV form; nothing without mission samples.
    std::vector<std::string> exportLines(bool csv) const;
    // The same as an Excel workbook; nothing without mission samples.
    std::optional<report::Workbook> exportWorkbook() const;
    void buildControls();
    void buildSourceRadios();
    void showRead();
    // The mission held, for the unit and source chosen: bars, axis, labels.
    void showMission();
    void showStatus();

    const bool m_bKT431;
    const char* m_Name;  // the class name the report's debug message carries
    kt43x::HistogramDocument m_Document;
    kt43x::HistogramOptions m_Options;
    kt43x::HistogramCursor m_Cursor;
    bool m_bRead = false;  // a mission is held
    bool m_bRefresh = false;
    bool m_bSave = false;
    QString m_strSavePath;
    std::optional<ui::SaveAndPrint> m_Files;

    COScopeCtrl* m_pGraph = nullptr;
    QPushButton* m_pRefresh = nullptr;
    QProgressBar* m_pProgress = nullptr;
    CValueLabel* m_pBinLine = nullptr;
    CValueLabel* m_pSamplesLine = nullptr;
    CValueLabel* m_pSerialLine = nullptr;
    QRadioButton* m_pTemperature = nullptr;
    QRadioButton* m_pAdc1 = nullptr;
    QPushButton* m_pCelsius = nullptr;
    QPushButton* m_pFahrenheit = nullptr;
    QPushButton* m_pFitToData = nullptr;
};

// CPageSevenDialog, dialog 159: the KT430 page.
class CPageSevenDialog : public CHistogramPage {
    Q_OBJECT
public:
    explicit CPageSevenDialog(PageContext& context);
};

// CPageNineDialog, dialog 185: the KT431 page, with the source radios.
class CPageNineDialog : public CHistogramPage {
    Q_OBJECT
public:
    explicit CPageNineDialog(PageContext& context);
};
