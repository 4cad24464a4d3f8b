// "Edit ADC Thresholds" (dialog 187): six round knobs, high and low for each
// channel, started from the values given (the thresholds the page shows); OK
// stores the knobs' positions back into them, after a warning for a low
// above its high; Cancel leaves them alone.
#pragma once

#include <QDialog>
#include <array>

#include "adc_thresholds.h"
#include "pages/common/pages_layer.h"

class CRoundSliderCtrl;

class CAdcThresholdDlg : public QDialog {
    Q_OBJECT
public:
    // The dialog works on the caller's values.
    explicit CAdcThresholdDlg(kt43x::AdcThresholdValues& values, QWidget* parent = nullptr);

    // By the order of the values: channel 1 high, channel 1 low, ...
    CRoundSliderCtrl* Slider(int index) const { return m_Sliders[index]; }

    void accept() override;

private:
    bool confirmCrossed(const kt43x::AdcThresholdValues& knobs);

    kt43x::AdcThresholdValues& m_Values;
    std::array<CRoundSliderCtrl*, 6> m_Sliders{};
};
