// Where the data comes from: the start-up choice and the Select Source flow.
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include "archive/reading_facts.h"
#include "archive_dialog.h"
#include "link/image_file.h"
#include "main_window.h"
#include "pages/common/prompter.h"
#include "profile.h"
#include "select_interface_dialog.h"
#include "select_source_dialog.h"
#include "widgets/icon_button.h"

using namespace kt43x;

bool CKT43xDlg::OnInitDialog(const StartChoice& start) {
    if (start.imageFile && openStartImage(*start.imageFile)) {
        startDetection();
        return true;
    }
    const auto source = askInterface();
    if (!source) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    if (source->kind == DataSource::Kind::ImageFile) useDefaultImage(*source);
    startDetection();
    return true;
}

// Used as the Select Source dialog's file is, with that dialog's message when
// it is no image (or stopped being one between the test and the read).
bool CKT43xDlg::openStartImage(const std::string& path) {
    if (test_image_file(path) != 0 || open_data_source(m_Link.transport, DataSource::image_file(path)) != 1) {
        ui::prompter().message(this, "Valid filename needed", "Using Data file as source", QMessageBox::Ok,
                               QMessageBox::Warning);
        return false;
    }
    m_bAutoPoll = true;
    m_strLastImageFile = m_strStartImageFile = QString::fromStdString(path);
    showSourcePicture(true);
    return true;
}

// Asks again for as long as the chosen port does not open.
std::optional<DataSource> CKT43xDlg::askInterface() {
    for (;;) {
        CSelectInterfaceDlg dialog(profile::previousPort(), this);
        ui::prompter().runDialog(dialog);
        auto source = dialog.source();
        if (const auto model = dialog.liveDemo()) {
            source = startDemo(*model);
            if (!source) continue;
        }
        if (!source || source->kind != DataSource::Kind::SerialPort || openPort(*source)) return source;
        stopDemo();
    }
}

// COM1 and COM2 keep their texts; the other port and the demo name the device.
bool CKT43xDlg::openPort(const DataSource& port) {
    m_bAutoPoll = true;
    if (open_data_source(m_Link.transport, port) != 1) {
        const QString what = port.port == 1 || port.port == 2 ? QStringLiteral("Port %1").arg(port.port)
                                                              : QString::fromStdString(port.path);
        ui::prompter().message(this, "Error: Can not open " + what, "Select Serial Port", QMessageBox::Ok,
                               QMessageBox::Critical);
        return false;
    }
    if (port.port != 0) profile::storePort(port.port, QString::fromStdString(port.path));
    m_strOpenPort = port.path;
    m_pConnecting->setText(QString("Connecting to %1...").arg(QString::fromStdString(port.path)));
    m_pConnecting->setAccessibleDescription(m_pConnecting->text());
    m_pConnecting->setVisible(m_Link.transport.settling());
    return true;
}

// The demo's terminal as a serial port, or nothing after telling the user why.
std::optional<DataSource> CKT43xDlg::startDemo(RecorderModel model) {
    stopDemo();
    if (!m_Demo.start(m_strEmulator, model)) {
        ui::prompter().message(this, QString("The live demo could not start: %1.").arg(m_Demo.why()),
                               "Live Demo", QMessageBox::Ok, QMessageBox::Critical);
        return std::nullopt;
    }
    return DataSource::serial_port(m_Demo.terminal().toStdString());
}

// The port closes before the emulator ends: a terminal hanging up under an
// open port is a serial failure, which ends the program.
void CKT43xDlg::stopDemo() {
    if (!m_Demo.running()) return;
    m_Link.transport.close_port();
    m_Demo.stop();
}

// "Device": the open port, else the Select Interface dialog.
void CKT43xDlg::useDevice(DataSource::Kind kind) {
    if (m_Link.transport.port_open()) {
        m_Link.transport.route_to(kind);
    } else if (!askInterface()) {
        m_bAutoPoll = true;
        m_Link.transport.route_to(DataSource::Kind::ImageFile);
    }
}

// The file image keeps what it had when the default image cannot be read; the program goes on.
void CKT43xDlg::useDefaultImage(const DataSource& image) {
    m_bAutoPoll = true;
    if (open_data_source(m_Link.transport, image) != 1)
        ui::prompter().message(this,
                               QStringLiteral("Error cannot find default %1 image file")
                                   .arg(QFileInfo(QString::fromStdString(image.path)).baseName()),
                               windowTitle(), QMessageBox::Ok, QMessageBox::NoIcon);
    showSourcePicture(true);
}

void CKT43xDlg::OnSelectSource() {
    CSelectSourceDlg dialog(m_Link.transport.route() == DataSource::Kind::ImageFile, m_strLastImageFile,
                            m_bAutoPoll, this);
    if (m_Session.model) dialog.presetDemoModel(*m_Session.model);
    if (ui::prompter().runDialog(dialog) != QDialog::Accepted) return;
    useProfileSettings();
    showArchivedReading({}, std::nullopt);
    m_bAutoPoll = dialog.autoPoll();
    const DataSource chosen = dialog.source();
    if (const auto model = dialog.liveDemo()) {
        showSourcePicture(false);
        const auto demo = startDemo(*model);
        if (!demo || !openPort(*demo)) {
            stopDemo();
            useDevice(DataSource::Kind::SerialPort);
        }
    } else if (chosen.kind != DataSource::Kind::ImageFile) {
        showSourcePicture(false);
        useDevice(chosen.kind);
    } else {
        stopDemo();
        showSourcePicture(true);
        m_strLastImageFile = dialog.fileName();
        if (open_data_source(m_Link.transport, chosen) != 1) {
            m_Link.transport.route_to(CSelectSourceDlg::deviceKind(m_bAutoPoll));
            ui::prompter().message(this, "Error In Data File", "Using Data file as source", QMessageBox::Ok,
                                   QMessageBox::Warning);
        }
    }
    showNoPages();
    startDetection();
}

void CKT43xDlg::OnArchive() {
    CArchiveDlg dialog(profile::chosenArchiveUrl(), this);
    if (ui::prompter().runDialog(dialog) != QDialog::Accepted || !dialog.opened()) return;
    useArchivedReading(*dialog.opened());
}

// An archived reading is a memory image the window uses as it uses an image
// file; it always opens, since nothing is read.
void CKT43xDlg::useArchivedReading(const CArchiveDlg::OpenedReading& reading) {
    stopDemo();
    showSourcePicture(true);
    open_data_source(m_Link.transport, DataSource::memory_image(reading.image, reading.name.toStdString()));
    showArchivedReading(reading.name, reading.seal, kt43x::archive::reading_facts(reading.image).sha256);
    showNoPages();
    startDetection();
}
