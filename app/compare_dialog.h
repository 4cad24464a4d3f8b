// "Mission Comparison": the missions' lines on one graph with the legend,
// their figures in a table, the alignment, unit and thresholds chosen, the
// values under the cursor, and the comparison printed, saved as PDF or saved
// as CSV. A new choice compares the same missions again; nothing is read.
// Add Image Files compares them with the missions of image files too.
#pragma once

#include <QDialog>

#include "app_layer.h"
#include "mission/comparison.h"
#include "report/reading_seal.h"

class CCompareChartCtrl;
class CComparisonFiguresModel;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

class CCompareDlg : public QDialog {
    Q_OBJECT
public:
    // seals: of the missions that are signed archived readings, by the missions' order; they print.
    explicit CCompareDlg(kt43x::comparison::Comparison comparison,
                         std::vector<std::optional<report::ReadingSeal>> seals = {}, QWidget* parent = nullptr);

    const kt43x::comparison::Comparison& comparison() const { return m_Comparison; }
    CCompareChartCtrl* chart() const { return m_pChart; }
    QTableView* figures() const { return m_pFigures; }
    QRadioButton* byClock() const { return m_pByClock; }
    QRadioButton* byElapsed() const { return m_pByElapsed; }
    QRadioButton* celsius() const { return m_pCelsius; }
    QRadioButton* fahrenheit() const { return m_pFahrenheit; }
    QComboBox* thresholds() const { return m_pThresholds; }
    QLabel* readout() const { return m_pReadout; }
    QPushButton* zoomInButton() const { return m_pZoomIn; }
    QPushButton* zoomOutButton() const { return m_pZoomOut; }
    QPushButton* fitButton() const { return m_pFit; }
    QPushButton* printButton() const { return m_pPrint; }
    QPushButton* pdfButton() const { return m_pPdf; }
    QPushButton* saveButton() const { return m_pSave; }
    QPushButton* addFilesButton() const { return m_pAddFiles; }
    QLabel* status() const { return m_pStatus; }

    void OnPrint();
    void OnSavePdf();
    void OnSave();
    // Asks for image files and compares their missions after those shown (12 in all at most).
    void OnAddImageFiles();

private:
    void buildControls();
    void recompare();
    // The missions compared with the choices made; a refusal keeps the comparison shown, its reason below.
    void compareAgain(std::vector<kt43x::Mission> missions);
    void showChoices();
    void showComparison();
    void showCursor();

    kt43x::comparison::Comparison m_Comparison;
    // Missions added later are image files, after these, so the order holds.
    std::vector<std::optional<report::ReadingSeal>> m_Seals;
    CCompareChartCtrl* m_pChart;
    CComparisonFiguresModel* m_pFigureModel;
    QTableView* m_pFigures;
    QRadioButton* m_pByClock;
    QRadioButton* m_pByElapsed;
    QRadioButton* m_pFahrenheit;
    QRadioButton* m_pCelsius;
    QComboBox* m_pThresholds;
    QLabel* m_pReadout;
    QLabel* m_pStatus;
    QPushButton* m_pZoomIn;
    QPushButton* m_pZoomOut;
    QPushButton* m_pFit;
    QPushButton* m_pPrint;
    QPushButton* m_pPdf;
    QPushButton* m_pSave;
    QPushButton* m_pAddFiles;
};
