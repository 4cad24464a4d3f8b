// "Select Source": the device or a memory image file, and auto poll.
#pragma once

#include <QDialog>

#include "app_layer.h"
#include "link/data_source.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class CSelectSourceDlg : public QDialog {
    Q_OBJECT
public:
    CSelectSourceDlg(bool sourceIsImageFile, const QString& lastImageFile, bool autoPoll,
                     QWidget* parent = nullptr);

    bool imageFileChosen() const;
    QString fileName() const;
    bool autoPoll() const;
    // The source the dialog names: the image file, or with "Device" the
    // recorder on the port (its path is the main window's), or the built-in
    // image when auto poll is off.
    kt43x::DataSource source() const;
    static kt43x::DataSource::Kind deviceKind(bool autoPoll);

    void accept() override;
    void OnFileUsed();

private:
    QRadioButton* m_pDevice;
    QRadioButton* m_pImageFile;
    QLineEdit* m_pFileName;
    QCheckBox* m_pAutoPoll;
};
