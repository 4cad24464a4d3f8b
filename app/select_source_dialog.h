// "Select Source": the device or a memory image file, and auto poll.
#pragma once

#include <QDialog>

#include "app_layer.h"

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

    void accept() override;
    void OnFileUsed();

private:
    QRadioButton* m_pDevice;
    QRadioButton* m_pImageFile;
    QLineEdit* m_pFileName;
    QCheckBox* m_pAutoPoll;
};
