// "Archive": the missions of the mission archive, searched, filtered and
// sorted, with the readings of the one selected; Open hands the chosen
// reading's image to the window, which uses it as an image file; Compare
// shows the latest readings of the missions selected side by side, and
// Compare Files those with the image files chosen after them. Sign signs the
// chosen reading; the Audit tab lists the audit trail of the selected
// mission's recorder.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_layer.h"
#include "link/device_memory.h"
#include "mission/mission.h"
#include "report/reading_seal.h"

namespace kt43x::archive {
class ArchiveSession;
}
class CAuditTableModel;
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
class QTabWidget;

class CArchiveDlg : public QDialog {
    Q_OBJECT
public:
    // Opens the archive on a worker thread of its own, which runs every query
    // of the window; one that cannot be opened leaves the window empty with
    // the reason in its status line.
    explicit CArchiveDlg(const std::string& archiveUrl, QWidget* parent = nullptr);
    ~CArchiveDlg() override;

    struct OpenedReading {
        kt43x::DeviceMemoryImage image;
        QString name;  // "Archive mission 3 reading 7 (serial ...)"
        std::optional<report::ReadingSeal> seal;  // when it was signed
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
    QPushButton* compareButton() const { return m_pCompare; }
    QPushButton* compareFilesButton() const { return m_pCompareFiles; }
    QPushButton* signButton() const { return m_pSign; }
    // Missions | Audit
    QTabWidget* tabs() const { return m_pTabs; }
    QTableView* audit() const { return m_pAudit; }
    // True while an answer of the archive is on its way.
    bool waiting() const { return m_nWaiting > 0; }

    void OnOpen();
    // Reads the selected missions' latest images, then opens the comparison window over them.
    void OnCompare();
    // Asks for image files, then compares the selected missions' latest images (0 to 12) and the files.
    void OnCompareFiles();
    // Asks for the meaning and a comment, then signs the chosen reading of the selected mission.
    void OnSign();

private:
    void buildControls();
    void opened(const std::string& location);
    void setFiltersEnabled(bool enabled);
    void askFilterChoices();
    void requery();
    void showEmptyListing(const std::string& why);
    void listingArrived();
    void showReadingsOfSelection();
    // The audit trail of the selected mission's recorder; none without one.
    void showAuditOfSelection();
    // The current row when it is selected, else the first selected; -1 when none is.
    int chosenRow() const;
    // The selected missions' latest images, read on the archive's thread, then the files after them.
    void compareSelected(std::vector<kt43x::Mission> files);
    // seals: of the first missions, the archived ones, in their order.
    void compareMissions(std::vector<kt43x::Mission> missions,
                         std::vector<std::optional<report::ReadingSeal>> seals);
    void setStatus(const std::string& text);
    // Runs work on the archive's thread; heard hears its answer here.
    template <class Work, class Heard>
    void ask(Work work, Heard heard);

    std::unique_ptr<kt43x::archive::ArchiveSession> m_Session;
    std::string m_strLocation;  // empty until the archive is open
    std::string m_strUnlisted;  // why the listing shown is empty: a filter that lists nothing, a failed count
    int m_nWaiting = 0;         // answers on their way
    // The latest listing and readings asked for; an answer to an earlier one is dropped.
    std::uint64_t m_nListing = 0, m_nReadings = 0, m_nAuditAsked = 0;
    std::int64_t m_nSelected = 0;  // the mission selected last, kept selected through a new listing
    bool m_bFirstListing = true;
    bool m_bOpening = false;    // an image asked for by Open is on its way
    bool m_bComparing = false;  // the images asked for by Compare or Compare Files are on their way
    bool m_bSigning = false;    // a signature is on its way
    std::optional<OpenedReading> m_Opened;
    CMissionTableModel* m_pMissionModel;
    CReadingTableModel* m_pReadingModel;
    CAuditTableModel* m_pAuditModel;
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
    QTabWidget* m_pTabs;
    QTableView* m_pAudit;
    QLabel* m_pStatus;
    QPushButton* m_pOpen;
    QPushButton* m_pCompare;
    QPushButton* m_pCompareFiles;
    QPushButton* m_pSign;
};
