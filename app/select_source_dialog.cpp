/*
 * Shows the source settings as a form whose widgets are the only state: the accessors read the
 * buttons, boxes and texts directly, so they answer the same after a cancel and the caller has to
 * look at the dialog's result first. Source, file name and auto poll come in through the
 * constructor and leave through the accessors, while the archive, notification and attach settings
 * are loaded from the profile and written back in accept(). accept() tests the image file, then
 * stores the archive, then the rest; a failure in either of the first two keeps the dialog open.
 * With the live demo chosen source() still names a device source, so liveDemo() has to be asked as
 * well.
 */
#include "select_source_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "archive/archive_location.h"
#include "link/image_file.h"
#include "pages/common/prompter.h"
#include "pages/common/save_file_dialog.h"
#include "profile.h"
#include "resources/pictures.h"
#include "widgets/ctrl_id.h"

namespace {

// Counted in QString's UTF-16 units, not bytes: a name with accented letters grows longer when
// toStdString() makes it UTF-8.
constexpr int kMaxFileName = 127;

// A pixmap has no text for a screen reader, so the name is given separately. The parent owns the
// label.
QLabel* picture(int bitmapId, const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(kt43xBitmap(bitmapId));
    label->setAccessibleName(name);
    return label;
}

}  // namespace

CSelectSourceDlg::CSelectSourceDlg(bool sourceIsImageFile, const QString& lastImageFile, bool autoPoll,
                                   QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Select Source");
    setWindowIcon(kt43xIcon(128));

    // The three radio buttons exclude one another only because they share the dialog as their
    // parent; one moved into a group box of its own could be checked together with another.
    m_pDevice = ui::withCtrlId(new QRadioButton("Device", this), 1084);
    m_pImageFile = ui::withCtrlId(new QRadioButton("Disk Memory Image File", this), 1085);
    (sourceIsImageFile ? m_pImageFile : m_pDevice)->setChecked(true);
    m_pFileName = ui::withCtrlId(new QLineEdit(lastImageFile, this), 1086);
    // Also cuts a longer lastImageFile already in the field, and later a longer path set by
    // OnFileUsed().
    m_pFileName->setMaxLength(kMaxFileName);
    m_pFileName->setAccessibleName("Image file name");
    m_pFileName->setMinimumWidth(260);
    auto* fileUsed = ui::withCtrlId(new QPushButton("File Used", this), 1087);
    // Push buttons in a dialog are auto-default, so without this Enter would press File Used while
    // it has the focus, instead of OK.
    fileUsed->setAutoDefault(false);
    m_pAutoPoll = ui::withCtrlId(new QCheckBox("Auto Poll", this), 1091);
    m_pAutoPoll->setChecked(autoPoll);
    // After Auto Poll, so the Tab key follows the rows.
    m_pLiveDemo = ui::withCtrlId(new QRadioButton("Live Demo", this), kLiveDemoRadio);
    m_pLiveDemo->setToolTip("No device needed: kt43x-emu plays the recorder, 60 times faster than real time");
    m_pDemoModel = ui::withCtrlId(new QComboBox(this), kLiveDemoModel);
    // The order counts: liveDemo() and presetDemoModel() take index 0 as KT430 and index 1 as
    // KT431.
    m_pDemoModel->addItems({"KT430", "KT431"});
    m_pDemoModel->setAccessibleName("Live demo model");
    // toggled() reports changes only, so the starting state is set by hand; it fits because the
    // constructor never checks Live Demo.
    m_pDemoModel->setEnabled(false);
    connect(m_pLiveDemo, &QRadioButton::toggled, m_pDemoModel, &QWidget::setEnabled);
    m_pArchiveEveryRead =
        ui::withCtrlId(new QCheckBox("Archive every mission read", this), kArchiveEveryRead);
    m_pArchiveEveryRead->setChecked(profile::archiveEveryRead());
    m_pArchiveEveryRead->setToolTip("Keeps the whole memory of each mission read from a recorder");
    m_pNotifications = ui::withCtrlId(new QCheckBox("Show desktop notifications", this), kNotifications);
    m_pNotifications->setChecked(profile::notifications());
    m_pNotifications->setToolTip("Tells when a polled recorder crosses a threshold or raises an alarm");
    m_pReadWhenAttached =
        ui::withCtrlId(new QCheckBox("Read recorders when they are attached", this), kReadWhenAttached);
    m_pReadWhenAttached->setChecked(profile::readWhenAttached());
    m_pReadWhenAttached->setToolTip(
        "Reads the mission of each recorder plugged in through a USB adapter into the archive; "
        "nothing is written to it");
    m_pArchiveUrl = ui::withCtrlId(new QLineEdit(profile::archiveSetting(), this), kArchiveUrl);
    m_pArchiveUrl->setAccessibleName("Archive");
    // Seen only while the field is empty: the archive that an empty setting leads to.
    m_pArchiveUrl->setPlaceholderText(QString::fromStdString(kt43x::archive::chosen_archive_url({})));
    m_pArchiveUrl->setToolTip(
        "An SQLite file, or postgresql://user@host/database; empty for the default file. "
        "A password belongs in ~/.pgpass, never here. KT43X_ARCHIVE, when set, comes first.");
    m_pArchiveRefused = ui::withCtrlId(new QLabel(this), kArchiveRefused);
    m_pArchiveRefused->setAccessibleName("Archive refused");
    m_pArchiveRefused->setWordWrap(true);
    // Stays hidden until accept() has a reason to show.
    m_pArchiveRefused->hide();
    auto* ok = ui::withCtrlId(new QPushButton("OK", this), 1);
    ok->setDefault(true);
    auto* cancel = ui::withCtrlId(new QPushButton("Cancel", this), 2);
    cancel->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(picture(180, "Device", this), 0, 0);
    grid->addWidget(m_pDevice, 0, 1, 1, 2);
    grid->addWidget(picture(181, "Disk Memory Image File", this), 1, 0);
    grid->addWidget(m_pImageFile, 1, 1, 1, 2);
    grid->addWidget(m_pFileName, 2, 1);
    grid->addWidget(fileUsed, 2, 2);
    grid->addWidget(m_pAutoPoll, 3, 1);
    auto* demo = new QHBoxLayout;
    demo->addWidget(m_pLiveDemo);
    demo->addWidget(m_pDemoModel);
    demo->addStretch();
    grid->addLayout(demo, 4, 1, 1, 2);
    grid->addWidget(m_pArchiveEveryRead, 5, 1, 1, 2);
    auto* archive = new QHBoxLayout;
    auto* archiveLabel = new QLabel("Archive:", this);
    archiveLabel->setBuddy(m_pArchiveUrl);
    archive->addWidget(archiveLabel);
    archive->addWidget(m_pArchiveUrl, 1);
    grid->addLayout(archive, 6, 1, 1, 2);
    grid->addWidget(m_pArchiveRefused, 7, 1, 1, 2);
    grid->addWidget(m_pNotifications, 8, 1, 1, 2);
    grid->addWidget(m_pReadWhenAttached, 9, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Ties the dialog to its size hint, so it grows by itself when the refusal label appears and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(fileUsed, &QPushButton::clicked, this, &CSelectSourceDlg::OnFileUsed);
    connect(ok, &QPushButton::clicked, this, &CSelectSourceDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSelectSourceDlg::reject);
}

bool CSelectSourceDlg::imageFileChosen() const { return m_pImageFile->isChecked(); }

// accept() tests this same text, so the name that was checked is the one source() hands out.
QString CSelectSourceDlg::fileName() const { return m_pFileName->text().left(kMaxFileName); }

std::optional<kt43x::RecorderModel> CSelectSourceDlg::liveDemo() const {
    if (!m_pLiveDemo->isChecked()) return std::nullopt;
    return m_pDemoModel->currentIndex() == 1 ? kt43x::RecorderModel::KT431 : kt43x::RecorderModel::KT430;
}

// Sets the model only. Live Demo stays unchosen, so liveDemo() still returns nothing until the
// user picks it.
void CSelectSourceDlg::presetDemoModel(kt43x::RecorderModel model) {
    m_pDemoModel->setCurrentIndex(model == kt43x::RecorderModel::KT431 ? 1 : 0);
}

bool CSelectSourceDlg::autoPoll() const { return m_pAutoPoll->isChecked(); }

// Static, so the rule can be applied to a stored auto poll setting without a dialog.
kt43x::DataSource::Kind CSelectSourceDlg::deviceKind(bool autoPoll) {
    return autoPoll ? kt43x::DataSource::Kind::SerialPort : kt43x::DataSource::Kind::BuiltinImage;
}

kt43x::DataSource CSelectSourceDlg::source() const {
    if (imageFileChosen()) return kt43x::DataSource::image_file(fileName().toStdString());
    return {deviceKind(autoPoll())};
}

void CSelectSourceDlg::accept() {
    // The name is tested only when it will be used: with Device or Live Demo chosen, a wrong or
    // empty name does not block OK.
    if (imageFileChosen() && kt43x::test_image_file(fileName().toStdString()) != 0) {
        ui::prompter().message(this, "Valid filename needed", "Using Data file as source", QMessageBox::Ok,
                               QMessageBox::Warning);
        return;
    }
    // Shown here instead of stored: the profile never keeps a password.
    QString why;
    // Comes before the other two stores, so a refused archive leaves those settings untouched
    // while the dialog stays open for a correction.
    if (!profile::storeArchive(m_pArchiveUrl->text().trimmed(), m_pArchiveEveryRead->isChecked(), &why)) {
        m_pArchiveRefused->setText("The archive cannot be used: " + why + ".");
        m_pArchiveRefused->show();
        m_pArchiveUrl->setFocus();
        return;
    }
    profile::storeNotifications(m_pNotifications->isChecked());
    profile::storeReadWhenAttached(m_pReadWhenAttached->isChecked());
    // The base class closes the dialog with the accepted result; an unqualified accept() here
    // would call itself without end.
    QDialog::accept();
}

void CSelectSourceDlg::OnFileUsed() {
    QString path;
    // A result other than 1 leaves the old name in place. A chosen path only fills the field: the
    // image file button is not checked by it, and the file is tested no earlier than accept().
    if (SaveFileDialog(path, "Use File as Data Source", "DataDump.hex",
                       {{"Data files *.hex", "*.hex"}, {"All Files *.*", "*.*"}}, "hex") == 1)
        m_pFileName->setText(path);
}
