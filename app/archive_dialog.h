// "Archive": the missions of the mission archive, searched, filtered and
// sorted, with the readings of the one selected; Open hands the chosen
// reading's image to the window, which uses it as an image file.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "app_layer.h"
#include "link/device_memory.h"

namespace kt43x::archive {
class MissionArchive;
}
class CMissionTableModel;
class CReadingTableModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

class CArchiveDlg : public QDialog {
    Q_OBJECT
public:
    // Opens the archive on the caller's thread; one that cannot be opened
    // leaves the window empty with the reason in its status line.
    explicit CArchiveDlg(const std::string& archiveUrl, QWidget* parent = nullptr);
    ~CArchiveDlg() override;

    struct OpenedReading {
        kt43x::DeviceMemoryImage image;
        QString name;  // "Archive mission 3 reading 7 (serial ...)"
    };
    // After Open: the reading chosen.
    const std::optional<OpenedReading>& opened() const { return m_Opened; }

    QLineEdit* searchField() const { return m_pSearch; }
    QComboBox* serialFilter() const { return m_pSerial; }
    QCheckBox* sinceCheck() const { return m_pSince; }
    QDateEdit* sinceDate() const { return m_pSinceDate; }
    QCheckBox* untilCheck() const { return m_pUntil; }
    QDateEdit* untilDate() const { return m_pUntilDate; }
    QCheckBox* alarmsOnly() const { return m_pAlarmsOnly; }
    QRadioButton* fahrenheit() const { return m_pFahrenheit; }
    QRadioButton* celsius() const { return m_pCelsius; }
    QTableView* missions() const { return m_pMissions; }
    QTableView* readings() const { return m_pReadings; }
    QLabel* status() const { return m_pStatus; }
    QPushButton* openButton() const { return m_pOpen; }

    void OnOpen();

private:
    void buildControls();
    void fillFilterChoices();
    void requery();
    void showReadingsOfSelection();
    void setStatus(const std::string& text);

    std::unique_ptr<kt43x::archive::MissionArchive> m_Archive;
    std::string m_strLocation;
    std::optional<OpenedReading> m_Opened;
    CMissionTableModel* m_pMissionModel;
    CReadingTableModel* m_pReadingModel;
    QLineEdit* m_pSearch;
    QComboBox* m_pSerial;
    QCheckBox* m_pSince;
    QDateEdit* m_pSinceDate;
    QCheckBox* m_pUntil;
    QDateEdit* m_pUntilDate;
    QCheckBox* m_pAlarmsOnly;
    QRadioButton* m_pFahrenheit;
    QRadioButton* m_pCelsius;
    QTableView* m_pMissions;
    QTableView* m_pReadings;
    QLabel* m_pStatus;
    QPushButton* m_pOpen;
};
