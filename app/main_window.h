// The program's one window: asks for the source at start, tells a KT430 from
// a KT431 by memory page 1, builds the tab pages of that model and switches
// between them with the picture buttons and the page list.
#pragma once

#include <QTimer>
#include <map>
#include <memory>
#include <optional>

#include "app_layer.h"
#include "archive_dialog.h"
#include "archive/archive_writer.h"
#include "attached_recorders.h"
#include "link/link.h"
#include "link/link_requests.h"
#include "live_demo.h"
#include "mission/recorder_changes.h"
#include "page_host.h"
#include "pages/common/desktop_notifier.h"
#include "pages/common/session.h"
#include "start_arguments.h"

class CIconButton;
class QComboBox;
class QLabel;

class CKT43xDlg : public CPageHostDialog {
    Q_OBJECT
public:
    explicit CKT43xDlg(kt43x::Link& link, QWidget* parent = nullptr);
    ~CKT43xDlg() override;

    // The start-up: opens the command line's image file, else (or when it is
    // no image) asks for the source; then starts the detection. False when
    // the user cancelled and the program is to end.
    bool OnInitDialog(const kt43x::StartChoice& start = {});
    void OnPollTimer();  // timer 35, until the model is known
    QTimer& pollTimer() { return m_PollTimer; }

    void OnButton(int ctrlId);
    void OnPageListSelection(int index);
    void OnSelectSource();
    // The Archive window; an archived reading opened there becomes the source.
    void OnArchive();

    CIconButton* button(int ctrlId) const;
    Session& session() { return m_Session; }
    QComboBox* pageList() const { return m_pPageList; }
    // "Connecting to PORT...", shown while a port just opened settles.
    QLabel* connectingLabel() const { return m_pConnecting; }
    bool portOpen() const { return m_Link.transport.port_open(); }
    const QString& lastImageFile() const { return m_strLastImageFile; }
    const QString& archivedReading() const { return m_strArchivedReading; }
    // The "Auto Poll" choice of the Select Source dialog, which it shows next time.
    bool autoPoll() const { return m_bAutoPoll; }
    // The emulator the live demo runs; found beside the program by default.
    void setEmulatorProgram(const QString& program) { m_strEmulator = program; }
    const CLiveDemo& liveDemo() const { return m_Demo; }
    // While "Read recorders when they are attached" is on; else none.
    CAttachedRecorders* attachedRecorders() const { return m_pAttached.get(); }

protected:
    CTabPageDialog* CreatePageObject(int dialogId) override;
    void PageNotification(int dialogId, bool shown) override;
    QWidget* pageFrame() const override { return m_pFrame; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool openStartImage(const std::string& path);
    std::optional<kt43x::DataSource> askInterface();
    bool openPort(const kt43x::DataSource& port);
    std::optional<kt43x::DataSource> startDemo(kt43x::RecorderModel model);
    void stopDemo();
    void useDevice(kt43x::DataSource::Kind kind);
    void useDefaultImage(const kt43x::DataSource& image);
    void useArchivedReading(const CArchiveDlg::OpenedReading& reading);
    void showArchivedReading(const QString& name, std::optional<report::ReadingSeal> seal,
                             std::string sha256 = {});
    void startDetection();
    void showNoPages();
    void buildPages();
    void showSourcePicture(bool imageFile);
    void addButton(int ctrlId, const char* name, const QRect& geometry);
    // The profile's archive and notification settings, for the pages made next.
    void useProfileSettings();
    // A new source: the changes written to the one before are closed, and
    // those written to this one, when it is a recorder, go to the audit trail.
    void watchChanges();
    void enterChange(const kt43x::RecorderChange& change);

    kt43x::Link& m_Link;
    Session m_Session;
    // Archives the missions the pages and the memory dump read, as the profile says.
    kt43x::archive::ArchiveWriter m_Archive;
    // The warnings of the polls, on the link's debug channel and the desktop.
    DesktopNotifier m_Notifier{m_Link.queue.debug()};
    PageContext m_Context{m_Link.queue, m_Session};
    QTimer m_PollTimer;
    bool m_bStartDetection = false;
    kt43x::PageRead m_Detection{kt43x::page::kAnalog, kt43x::page::kAnalog};
    // The queue's watch while the source is a recorder; its changes go to m_Archive.
    std::unique_ptr<kt43x::ChangeTracker> m_pChanges;
    QString m_strLastImageFile;
    QString m_strStartImageFile;  // opened from the command line
    // The source's name while it is an archived reading.
    QString m_strArchivedReading;
    bool m_bPagesBuilt = false;  // once, at start-up
    bool m_bAutoPoll = false;
    QString m_strEmulator = findEmulator(emulatorFolders());
    CLiveDemo m_Demo;
    std::string m_strOpenPort;  // the device of the port opened last
    std::unique_ptr<CAttachedRecorders> m_pAttached;

    QWidget* m_pFrame;
    QComboBox* m_pPageList;
    QLabel* m_pConnecting;
    std::map<int, CIconButton*> m_Buttons;
};
