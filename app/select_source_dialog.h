// "Select Source": the device or a memory image file, and auto poll; beyond
// the original, the live demo, the mission archive's settings and the
// desktop notifications and the reading of recorders as they are attached,
// which go to the profile when the dialog is accepted.
#pragma once

#include <QDialog>
#include <optional>

#include "app_layer.h"
#include "link/data_source.h"
#include "link/device_memory.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CSelectSourceDlg : public QDialog {
    Q_OBJECT
public:
    CSelectSourceDlg(bool sourceIsImageFile, const QString& lastImageFile, bool autoPoll,
                     QWidget* parent = nullptr);

    // The controls beyond the template's: the live demo and its model.
    static constexpr int kLiveDemoRadio = 1204;
    static constexpr int kLiveDemoModel = 1205;
    static constexpr int kArchiveEveryRead = 1206;
    static constexpr int kArchiveUrl = 1207;
    static constexpr int kArchiveRefused = 1208;
    static constexpr int kNotifications = 1209;
    static constexpr int kReadWhenAttached = 1210;

    bool imageFileChosen() const;
    // The model of the live demo when "Live Demo" is chosen.
    std::optional<kt43x::RecorderModel> liveDemo() const;
    void presetDemoModel(kt43x::RecorderModel model);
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
    QRadioButton* m_pLiveDemo;
    QComboBox* m_pDemoModel;
    QLineEdit* m_pFileName;
    QCheckBox* m_pAutoPoll;
    QCheckBox* m_pArchiveEveryRead;
    QCheckBox* m_pNotifications;
    QCheckBox* m_pReadWhenAttached;
    QLineEdit* m_pArchiveUrl;
    QLabel* m_pArchiveRefused;
};
