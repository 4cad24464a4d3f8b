// "Select KT430/31 Interface": where the data comes from. Opens collapsed to
// its two choices; "Read from Device" widens it to the port part, "Read from
// Memory Image" lengthens it to the image part.
#pragma once

#include <QDialog>
#include <QList>
#include <optional>

#include "app_layer.h"
#include "link/data_source.h"
#include "link/device_memory.h"
#include "serial_port_list.h"

class QPushButton;
class QRadioButton;

class CSelectInterfaceDlg : public QDialog {
    Q_OBJECT
public:
    enum Choice {
        kCom1 = 0,
        kCom2 = 1,
        kDefaultKT430 = 3,
        kDefaultKT431 = 4,
        kCancelled = 5,
        kOtherPort = 6,  // a device chosen by "Other Port..." or remembered as port 3
        kLiveDemoKT430 = 7,
        kLiveDemoKT431 = 8,
    };
    // The controls beyond the template's.
    static constexpr int kOtherPortButton = 1201;
    static constexpr int kLiveDemoKT430Button = 1202;
    static constexpr int kLiveDemoKT431Button = 1203;

    CSelectInterfaceDlg(int previousPort, QWidget* parent = nullptr);
    int choice() const { return m_nChoice; }
    // The chosen source: a port of the profile, the other port or a default
    // image file; nothing when cancelled or for the live demo.
    std::optional<kt43x::DataSource> source() const;
    // The model of the live demo chosen; nothing for any other choice.
    std::optional<kt43x::RecorderModel> liveDemo() const;
    // Where "Other Port..." looks for serial devices.
    void setPortRoots(const kt43x::SerialPortRoots& roots) { m_PortRoots = roots; }

    void OnReadFromDevice();
    void OnReadFromImage();
    void OnOtherPort();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Part { None, Ports, Image };
    void collapse();
    void showPart(Part part);
    void choose(int choice);

    int m_nPreviousPort;
    int m_nChoice = kCancelled;
    QSize m_FullSize;
    QSize m_CollapsedSize;
    QList<QWidget*> m_PortPart;
    QList<QWidget*> m_ImagePart;
    QPushButton* m_pUsePrevious = nullptr;
    QString m_strOtherPort;
    kt43x::SerialPortRoots m_PortRoots;
};
