/*
 * Lets the user pick where the data comes from: a serial port, a default image or an emulated
 * recorder. The dialog opens collapsed with two radio buttons, and selecting one unfolds the port
 * part to the right or the image part below. The buttons there end in choose(), which stores the
 * choice and accepts the dialog. The caller then asks source() and liveDemo(); at most one of them
 * has a value, and after Cancel neither has.
 */
#include "select_interface_dialog.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "other_port_dialog.h"
#include "pages/common/prompter.h"
#include "profile.h"
#include "program_folder.h"
#include "resources/pictures.h"
#include "widgets/ctrl_id.h"

namespace {

// The collapsed size is worked out from this rectangle. The port part starts to the right of that
// size and the image part at its lower edge, so moving one means moving the others.
constexpr QRect kGroupBox{4, 4, 232, 188};  // edge of the collapsed dialog
constexpr QSize kFullSize{500, 354};

QLabel* wrappedText(const QString& text, const QRect& where, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(where);
    return label;
}

}  // namespace

CSelectInterfaceDlg::CSelectInterfaceDlg(int previousPort, QWidget* parent)
    : QDialog(parent), m_nPreviousPort(previousPort) {
    setWindowTitle("Select KT430/31 Interface");
    setWindowIcon(kt43xIcon(128));

    auto* device = ui::withCtrlId(new QRadioButton("Read from Device", this), 1006);
    device->setGeometry(12, 10, 210, 22);
    wrappedText("Use this if you want to read from a device that is connected to a Port.", {30, 34, 196, 40},
                this);
    auto* image = ui::withCtrlId(new QRadioButton("Read from Memory Image", this), 1007);
    image->setGeometry(12, 78, 210, 22);
    wrappedText(
        "Use this option if you want to run the program with no device attacted, a default Memory image of "
        "the device is used.",
        {30, 102, 196, 56}, this);
    auto* cancel = ui::withCtrlId(new QPushButton("Cancel", this), 2);
    cancel->setGeometry(12, 160, 90, 26);
    // Buttons in a QDialog are autoDefault unless told otherwise, and Enter would then press one
    // of them.
    cancel->setAutoDefault(false);
    auto* edge = ui::withCtrlId(new QGroupBox(this), 1000);
    edge->setGeometry(kGroupBox);
    // Stays hidden, as it is in neither part list; the layout uses the constant, not this widget.
    edge->hide();

    // The port part, right of the edge.
    auto* connector = new QLabel(this);
    connector->setPixmap(kt43xBitmap(153));
    connector->setGeometry(252, 12, 40, 40);
    connector->setAccessibleName("Serial port");
    auto* prompt =
        wrappedText("Select the COM Port that the Device is connected to:", {300, 12, 190, 40}, this);
    auto* com1 = ui::withCtrlId(new QPushButton("COM1", this), 1010);
    com1->setGeometry(252, 64, 110, 28);
    com1->setToolTip(profile::portDevice(1));
    auto* com2 = ui::withCtrlId(new QPushButton("COM2", this), 1011);
    com2->setGeometry(376, 64, 110, 28);
    com2->setToolTip(profile::portDevice(2));
    m_pUsePrevious = ui::withCtrlId(new QPushButton("Use Previous Port", this), 3);
    m_pUsePrevious->setGeometry(252, 108, 234, 28);
    auto* previous = ui::withCtrlId(new QLabel(this), 1065);
    previous->setGeometry(252, 146, 234, 22);
    previous->setAlignment(Qt::AlignCenter);
    // Loading the device here lets "Use Previous Port" choose the other port without opening its
    // dialog. The caption uses just the last part of the path: /dev/ttyUSB0 gives "ttyUSB0
    // Previously Used".
    if (previousPort == profile::kOtherPort) {
        // A by-id name is long: the label shows what fits, the tooltip all of it.
        m_strOtherPort = profile::portDevice(previousPort);
        const QString text = QFileInfo(m_strOtherPort).fileName() + " Previously Used";
        // width() is already the 234 set above; before setGeometry the text would be cut to the
        // wrong width.
        previous->setText(previous->fontMetrics().elidedText(text, Qt::ElideMiddle, previous->width()));
        previous->setAccessibleDescription(text);
        previous->setToolTip(m_strOtherPort);
        m_pUsePrevious->setToolTip(m_strOtherPort);
    } else {
        previous->setText(previousPort ? QStringLiteral("COM%1 Previously Used").arg(previousPort)
                                       : QStringLiteral("No Previous Port Used"));
    }
    auto* other = ui::withCtrlId(new QPushButton("Other Port...", this), kOtherPortButton);
    other->setGeometry(252, 172, 234, 26);
    other->setToolTip("A USB serial adapter or another serial device");
    // collapse() and showPart() work through these lists. A widget left out would stay enabled
    // while the dialog is collapsed, and the keyboard could still reach it outside the visible
    // area.
    m_PortPart = {connector, prompt, com1, com2, m_pUsePrevious, previous, other};

    // The image part, below the edge.
    auto* kt430 = ui::withCtrlId(new QPushButton("Use a Default KT430 Memory Image", this), 1004);
    kt430->setGeometry(12, 204, 222, 30);
    auto* kt431 = ui::withCtrlId(new QPushButton("Use a Default KT431 Memory Image", this), 1002);
    kt431->setGeometry(12, 246, 222, 30);
    auto* demoText = wrappedText("Or run an emulated recorder:", {12, 286, 222, 20}, this);
    auto* demo430 = ui::withCtrlId(new QPushButton("Live Demo KT430", this), kLiveDemoKT430Button);
    demo430->setGeometry(12, 310, 108, 30);
    auto* demo431 = ui::withCtrlId(new QPushButton("Live Demo KT431", this), kLiveDemoKT431Button);
    demo431->setGeometry(126, 310, 108, 30);
    for (auto* b : {demo430, demo431})
        b->setToolTip("No device needed: kt43x-emu plays the recorder, 60 times faster than real time");
    m_ImagePart = {kt430, kt431, demoText, demo430, demo431};
    for (auto* b : {com1, com2, m_pUsePrevious, other, kt430, kt431, demo430, demo431})
        b->setAutoDefault(false);

    // On the selection, not the click: the keyboard and a screen reader's toggle
    // action select a radio button without clicking it.
    connect(device, &QRadioButton::toggled, this, [this](bool on) {
        // The two radio buttons share a parent and so exclude each other: selecting one also sends
        // toggled(false) from the other, which must not unfold its part.
        if (on) OnReadFromDevice();
    });
    connect(image, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OnReadFromImage();
    });
    connect(cancel, &QPushButton::clicked, this, &CSelectInterfaceDlg::reject);
    connect(com1, &QPushButton::clicked, this, [this] { choose(kCom1); });
    connect(com2, &QPushButton::clicked, this, [this] { choose(kCom2); });
    connect(m_pUsePrevious, &QPushButton::clicked, this, [this] {
        // Turns the stored port number into a choice: 3 gives the other port, 2 COM2 and the rest
        // COM1. A 0 does not get here, because showPart() disables the button then.
        choose(m_nPreviousPort == profile::kOtherPort ? kOtherPort : m_nPreviousPort == 2 ? kCom2 : kCom1);
    });
    connect(other, &QPushButton::clicked, this, &CSelectInterfaceDlg::OnOtherPort);
    connect(kt430, &QPushButton::clicked, this, [this] { choose(kDefaultKT430); });
    connect(kt431, &QPushButton::clicked, this, [this] { choose(kDefaultKT431); });
    connect(demo430, &QPushButton::clicked, this, [this] { choose(kLiveDemoKT430); });
    connect(demo431, &QPushButton::clicked, this, [this] { choose(kLiveDemoKT431); });

    m_FullSize = kFullSize;
    // QRect::right() and bottom() are the last pixel inside, hence the + 1; 12 is the margin. That
    // gives 235 + 1 + 12 = 248 wide and 191 + 1 + 12 = 204 high. Both sizes must be set before
    // collapse() uses them.
    m_CollapsedSize = {kGroupBox.right() + 1 + 12, kGroupBox.bottom() + 1 + 12};
    collapse();
}

void CSelectInterfaceDlg::collapse() {
    // Disabled as well as hidden, until showPart() turns one of the two parts on again.
    for (auto* w : m_PortPart + m_ImagePart) {
        w->setEnabled(false);
        w->setVisible(false);
    }
    setFixedSize(m_CollapsedSize);
}

void CSelectInterfaceDlg::showPart(Part part) {
    // Starts from the collapsed state, so that switching from one radio button to the other
    // removes the first part.
    collapse();
    const QList<QWidget*>& shown = part == Part::Ports ? m_PortPart : m_ImagePart;
    for (auto* w : shown) {
        w->setEnabled(true);
        w->setVisible(true);
    }
    if (part == Part::Ports) {
        // Must follow the loop, which enables every widget of the part, this button included.
        m_pUsePrevious->setEnabled(m_nPreviousPort != 0);
        // Each part grows the dialog in one direction: the ports make it 500 by 204, the images
        // 248 by 354.
        setFixedSize(m_FullSize.width(), m_CollapsedSize.height());
    } else {
        setFixedSize(m_CollapsedSize.width(), m_FullSize.height());
    }
}

void CSelectInterfaceDlg::OnReadFromDevice() { showPart(Part::Ports); }

void CSelectInterfaceDlg::OnReadFromImage() { showPart(Part::Image); }

// COM1 and COM2 are looked up in the profile at the time of the call, while the other port is the
// device held in the dialog. A live demo has no source here and gives nullopt, as does a cancelled
// dialog.
std::optional<kt43x::DataSource> CSelectInterfaceDlg::source() const {
    using kt43x::DataSource;
    switch (m_nChoice) {
        case kCom1: return DataSource::serial_port(profile::portDevice(1).toStdString(), 1);
        case kCom2: return DataSource::serial_port(profile::portDevice(2).toStdString(), 2);
        case kOtherPort: return DataSource::serial_port(m_strOtherPort.toStdString(), profile::kOtherPort);
        case kDefaultKT430: return DataSource::image_file(defaultImageFile("KT430.img"));
        case kDefaultKT431: return DataSource::image_file(defaultImageFile("KT431.img"));
        default: return std::nullopt;
    }
}

// The counterpart of source(): a value for the two demo choices, nullopt for a port or an image.
std::optional<kt43x::RecorderModel> CSelectInterfaceDlg::liveDemo() const {
    switch (m_nChoice) {
        case kLiveDemoKT430: return kt43x::RecorderModel::KT430;
        case kLiveDemoKT431: return kt43x::RecorderModel::KT431;
        default: return std::nullopt;
    }
}

void CSelectInterfaceDlg::OnOtherPort() {
    // The roots are copied into the lambda, because the port dialog keeps it and calls it again
    // each second. The same scan fills the first list, so the two agree on how devices are named.
    const auto lister = [roots = m_PortRoots] {
        QStringList ports;
        for (const std::string& port : kt43x::list_serial_ports(roots)) ports << QString::fromStdString(port);
        return ports;
    };
    const QStringList ports = lister();
    // With nothing to choose from the port dialog is not opened; this dialog stays up for another
    // try.
    if (ports.isEmpty()) {
        ui::prompter().message(this, "No serial port was found. Connect the adapter and try again.",
                               "Other Port", QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    COtherPortDlg dialog(ports, lister, this);
    // Accepting can still give an empty port, when the last device was unplugged while the list
    // was open. Either way out leaves m_strOtherPort as it was, so a previous device can still be
    // chosen.
    if (ui::prompter().runDialog(dialog) != QDialog::Accepted || dialog.port().isEmpty()) return;
    m_strOtherPort = dialog.port();
    choose(kOtherPort);
}

void CSelectInterfaceDlg::choose(int choice) {
    // Stored before done(), which reports the result to whoever waits for the dialog.
    m_nChoice = choice;
    done(QDialog::Accepted);
}

void CSelectInterfaceDlg::reject() {
    // Cancel, Escape and the close box all come through here. The choice is reset so that source()
    // and liveDemo() both give nullopt.
    m_nChoice = kCancelled;
    QDialog::reject();
}

void CSelectInterfaceDlg::keyPressEvent(QKeyEvent* event) {
    // The hidden default OK has no action of its own: Enter chooses nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Other keys keep their usual meaning, among them Escape, which ends in reject().
    QDialog::keyPressEvent(event);
}
