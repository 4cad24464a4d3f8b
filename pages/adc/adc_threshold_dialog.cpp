/*
 * Lets the user set six thresholds with round knobs and hands them back through the caller's own
 * array. The constructor lays out one knob per channel and row and starts each from the caller's
 * byte; accept() gathers the positions, has confirmCrossed() ask about a low above its high, and
 * only then stores them. The dialog holds a reference, so the caller's array must outlive it.
 */
#include "adc_threshold_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "pages/common/prompter.h"
#include "widgets/ctrl_id.h"
#include "widgets/round_slider.h"

using namespace kt43x;

CAdcThresholdDlg::CAdcThresholdDlg(AdcThresholdValues& values, QWidget* parent)
    : QDialog(parent), m_Values(values) {
    setWindowTitle("Edit ADC Thresholds");
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    const char* const rows[] = {"Hi", "Lo"};
    for (int row = 0; row < 2; ++row)
        layout->addWidget(new QLabel(rows[row], this), row + 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    for (int channel = 0; channel < 3; ++channel)
        layout->addWidget(new QLabel(QString("ADC %1").arg(channel + 1), this), 0, channel + 1,
                          Qt::AlignCenter);
    // Row by row, so Tab goes along the Hi knobs, then the Lo knobs.
    for (int row = 0; row < 2; ++row) {
        for (int channel = 0; channel < 3; ++channel) {
            // The values go by channel, high before low, while the loops go by row: ADC 2 Lo is
            // channel 1, row 1, so 2 * 1 + 1 = 3.
            const int index = 2 * channel + row;
            auto* slider = ui::withCtrlId(new CRoundSliderCtrl(this), adc_ctrl::kSliders[index]);
            slider->setFixedSize(slider->size());
            slider->setAccessibleName(QString("ADC %1 %2").arg(channel + 1).arg(rows[row]));
            // The range is that of one byte, so the cast in accept() loses nothing.
            slider->setRange(0, 255);
            slider->setValue(values[index]);
            layout->addWidget(slider, row + 1, channel + 1);
            m_Sliders[index] = slider;
        }
    }
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = ui::withCtrlId(buttons->addButton(QDialogButtonBox::Ok), 1);
    ok->setDefault(true);
    ui::withCtrlId(buttons->addButton(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAdcThresholdDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 3, 0, 1, 4);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_Sliders[0]->setFocus();
}

void CAdcThresholdDlg::accept() {
    // The positions go into a local copy first: answering No returns with the caller's values
    // unchanged and the dialog still open.
    AdcThresholdValues knobs{};
    for (std::size_t i = 0; i < m_Sliders.size(); ++i)
        knobs[i] = static_cast<std::uint8_t>(m_Sliders[i]->value());
    if (!confirmCrossed(knobs)) return;
    m_Values = knobs;
    QDialog::accept();
}

// A low above its high alarms all the time; the user may mean it, so this warns rather than refuses.
bool CAdcThresholdDlg::confirmCrossed(const AdcThresholdValues& knobs) {
    // Channels count from 0 here: channel 2 has its high at 4 and its low at 5 and is named
    // Channel 3 in the text.
    const std::vector<int> crossed = crossed_adc_channels(knobs);
    if (crossed.empty()) return true;
    QString text;
    for (int ch : crossed)
        text += QString("Channel %1: the Lo threshold %2 is above the Hi threshold %3.\n")
                    .arg(ch + 1)
                    .arg(QString::fromStdString(adc_volts_text(knobs[2 * ch + 1])),
                         QString::fromStdString(adc_volts_text(knobs[2 * ch])));
    text += "Write the thresholds anyway?";
    return ui::prompter().message(this, text, windowTitle(), QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::Warning) == QMessageBox::Yes;
}
