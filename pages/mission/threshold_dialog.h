// "Enter Threshold Temperature" (dialog 156): a temperature typed in C or F,
// handed back in degrees Celsius for a threshold register.
#pragma once

#include <QDialog>

#include "pages/common/pages_layer.h"

class QLineEdit;
class QRadioButton;

class CThresholdTempDlg : public QDialog {
    Q_OBJECT
public:
    explicit CThresholdTempDlg(QWidget* parent = nullptr);

    double Celsius() const { return m_fCelsius; }  // valid after "Set"

    void OnSet();

private:
    QLineEdit* m_pTemperature = nullptr;
    QRadioButton* m_pFahrenheit = nullptr;
    float m_fCelsius = 0;
};
