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

#include "histogram_control.h"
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
    void OnUnit(char unit);
    void OnSave();
    void OnPrint();
    void OnSavePdf();
    void OnSource(kt43x::HistogramSource source);
    // Beyond the original: the X axis spans the bins holding samples, or all again.
    void OnFitToData(bool fit);

    COScopeCtrl& Graph() { return *m_pGraph; }
    const kt43x::HistogramState& State() const { return m_State; }
    bool RefreshRequested() const { return m_bRefresh; }

protected:
    CHistogramPage(PageContext& context, int dialogId, int pageNumber, bool kt431, const char* name);
    void RefreshCycle() override;

private:
    // Through the printer dialog, or into the PDF file, with the page's reads waiting.
    void printReport(const std::optional<QString>& pdf);
    std::deque<std::string> reportLines(const ui::PrintChoices& choices) const;
    // "Datahist.txt" or its CSV form; nothing without mission samples.
    std::vector<std::string> exportLines(bool csv) const;
    void buildControls();
    void buildSourceRadios();
    void showRead();
    void showStatus();

    const bool m_bKT431;
    const char* m_Name;  // the class name the report's debug message carries
    kt43x::HistogramReads m_Reads;
    kt43x::HistogramState m_State;
    kt43x::HistogramSource m_QueuedSource = kt43x::HistogramSource::Temperature;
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
