// Where the data comes from: the start-up choice and the Select Source flow.
#include <QTimer>

#include "link/image_file.h"
#include "main_window.h"
#include "pages/common/prompter.h"
#include "profile.h"
#include "select_interface_dialog.h"
#include "select_source_dialog.h"
#include "widgets/icon_button.h"

using namespace kt43x;

bool CKT43xDlg::OnInitDialog() {
    switch (askInterface()) {
        case CSelectInterfaceDlg::kDefaultKT430: useDefaultImage(RecorderModel::KT430); break;
        case CSelectInterfaceDlg::kDefaultKT431: useDefaultImage(RecorderModel::KT431); break;
        case CSelectInterfaceDlg::kCom1:
        case CSelectInterfaceDlg::kCom2: break;
        default: QTimer::singleShot(0, this, &QDialog::reject); return false;
    }
    m_PollTimer.start(100);
    m_bStartDetection = true;
    return true;
}

namespace {

// The port of a port choice: 1 for COM1, 2 for COM2, 0 for any other choice.
int comPortOf(int choice) {
    switch (choice) {
        case CSelectInterfaceDlg::kCom1: return 1;
        case CSelectInterfaceDlg::kCom2: return 2;
        default: return 0;
    }
}

}  // namespace

// Asks again for as long as the chosen port does not open.
int CKT43xDlg::askInterface() {
    for (;;) {
        CSelectInterfaceDlg dialog(profile::previousPort(), this);
        ui::prompter().runDialog(dialog);
        const int choice = dialog.choice();
        const int port = comPortOf(choice);
        if (!port || openPort(port)) return choice;
    }
}

// With "Device" chosen the recorder on the port answers, or the built-in
// image when the user turned auto poll off.
DataSource::Kind CKT43xDlg::deviceRoute() const {
    return m_bAutoPoll ? DataSource::Kind::SerialPort : DataSource::Kind::BuiltinImage;
}

bool CKT43xDlg::openPort(int port) {
    m_bAutoPoll = true;
    m_Link.route_to(DataSource::Kind::SerialPort);
    if (m_Link.InitComPort(profile::portDevice(port).toStdString()) != 1) {
        ui::prompter().message(this, QStringLiteral("Error: Can not open Port %1").arg(port),
                               "Select Serial Port", QMessageBox::Ok, QMessageBox::Critical);
        return false;
    }
    profile::storePort(port);
    return true;
}

void CKT43xDlg::useDefaultImage(RecorderModel model) {
    m_bAutoPoll = true;
    m_Link.route_to(DataSource::Kind::ImageFile);
    const QString file = model == RecorderModel::KT431 ? "KT431.img" : "KT430.img";
    if (load_image_file(file.toStdString(), m_Link.file_image()) != 0)
        ui::prompter().message(
            this, QStringLiteral("Error cannot find default %1 image file").arg(model_name(model)),
            windowTitle(), QMessageBox::Ok, QMessageBox::NoIcon);
    showSourcePicture(true);
}

void CKT43xDlg::OnSelectSource() {
    CSelectSourceDlg dialog(m_Link.route() == DataSource::Kind::ImageFile, m_strLastImageFile, m_bAutoPoll,
                            this);
    if (ui::prompter().runDialog(dialog) != QDialog::Accepted) return;
    m_bAutoPoll = dialog.autoPoll();
    if (!dialog.imageFileChosen()) {
        showSourcePicture(false);
        if (m_Link.port_open()) {
            m_Link.route_to(deviceRoute());
        } else if (askInterface() == CSelectInterfaceDlg::kCancelled) {
            m_bAutoPoll = true;
            m_Link.route_to(DataSource::Kind::ImageFile);
        }
    } else {
        m_Link.route_to(DataSource::Kind::ImageFile);
        showSourcePicture(true);
        m_strLastImageFile = dialog.fileName();
        if (load_image_file(m_strLastImageFile.toStdString(), m_Link.file_image()) != 0) {
            m_Link.route_to(deviceRoute());
            ui::prompter().message(this, "Error In Data File", "Using Data file as source", QMessageBox::Ok,
                                   QMessageBox::Warning);
        }
    }
    m_Session.source_changed = true;
}
