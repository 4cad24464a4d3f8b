// "Select KT430/31 Interface": where the data comes from. Opens collapsed to
// its two choices; "Read from Device" widens it to the port part, "Read from
// Memory Image" lengthens it to the image part.
#pragma once

#include <QDialog>
#include <QList>
#include <optional>

#include "app_layer.h"
#include "link/data_source.h"

class QPushButton;
class QRadioButton;

class CSelectInterfaceDlg : public QDialog {
    Q_OBJECT
public:
    enum Choice { kCom1 = 0, kCom2 = 1, kDefaultKT430 = 3, kDefaultKT431 = 4, kCancelled = 5 };

    CSelectInterfaceDlg(int previousPort, QWidget* parent = nullptr);
    int choice() const { return m_nChoice; }
    // The chosen source: a port of the profile or a default image file;
    // nothing when cancelled.
    std::optional<kt43x::DataSource> source() const;

    void OnReadFromDevice();
    void OnReadFromImage();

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
};
