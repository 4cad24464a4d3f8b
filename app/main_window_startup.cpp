// Where the data comes from: the start-up choice and the Select Source flow.
#include <QFileInfo>
#include <QTimer>

#include "main_window.h"
#include "pages/common/prompter.h"
#include "profile.h"
#include "select_interface_dialog.h"
#include "select_source_dialog.h"
#include "widgets/icon_button.h"

using namespace kt43x;

bool CKT43xDlg::OnInitDialog() {
    const auto source = askInterface();
    if (!source) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    if (source->kind == DataSource::Kind::ImageFile) useDefaultImage(*source);
    m_PollTimer.start(100);
    m_bStartDetection = true;
    return true;
}

// Asks again for as long as the chosen port does not open.
std::optional<DataSource> CKT43xDlg::askInterface() {
    for (;;) {
        CSelectInterfaceDlg dialog(profile::previousPort(), this);
        ui::prompter().runDialog(dialog);
        const auto source = dialog.source();
        if (!source || source->kind != DataSource::Kind::SerialPort || openPort(*source)) return source;
    }
}

bool CKT43xDlg::openPort(const DataSource& port) {
    m_bAutoPoll = true;
    if (open_data_source(m_Link, port) != 1) {
        ui::prompter().message(this, QStringLiteral("Error: Can not open Port %1").arg(port.port),
                               "Select Serial Port", QMessageBox::Ok, QMessageBox::Critical);
        return false;
    }
    profile::storePort(port.port);
    return true;
}

// The file image keeps what it had when the default image cannot be read; the program goes on.
void CKT43xDlg::useDefaultImage(const DataSource& image) {
    m_bAutoPoll = true;
    if (open_data_source(m_Link, image) != 1)
        ui::prompter().message(this,
                               QStringLiteral("Error cannot find default %1 image file")
                                   .arg(QFileInfo(QString::fromStdString(image.path)).baseName()),
                               windowTitle(), QMessageBox::Ok, QMessageBox::NoIcon);
    showSourcePicture(true);
}

void CKT43xDlg::OnSelectSource() {
    CSelectSourceDlg dialog(m_Link.route() == DataSource::Kind::ImageFile, m_strLastImageFile, m_bAutoPoll,
                            this);
    if (ui::prompter().runDialog(dialog) != QDialog::Accepted) return;
    m_bAutoPoll = dialog.autoPoll();
    const DataSource chosen = dialog.source();
    if (chosen.kind != DataSource::Kind::ImageFile) {
        showSourcePicture(false);
        if (m_Link.port_open()) {
            m_Link.route_to(chosen.kind);
        } else if (!askInterface()) {
            m_bAutoPoll = true;
            m_Link.route_to(DataSource::Kind::ImageFile);
        }
    } else {
        showSourcePicture(true);
        m_strLastImageFile = dialog.fileName();
        if (open_data_source(m_Link, chosen) != 1) {
            m_Link.route_to(CSelectSourceDlg::deviceKind(m_bAutoPoll));
            ui::prompter().message(this, "Error In Data File", "Using Data file as source", QMessageBox::Ok,
                                   QMessageBox::Warning);
        }
    }
    m_Session.source_changed = true;
}
