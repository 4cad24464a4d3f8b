/*
 * Asks for a temperature in Celsius or Fahrenheit and keeps it in degrees Celsius. OnSet hands the
 * text and the chosen unit to the parser, then checks the range. A refused entry brings a message
 * and leaves the dialog open, so m_fCelsius changes only when the dialog is accepted.
 */
#include "threshold_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "mission/threshold_entry.h"
#include "pages/common/prompter.h"
#include "resources/pictures.h"
#include "widgets/ctrl_id.h"

namespace {
constexpr const char* kTitle = "Enter Threshold Temperature";
}

CThresholdTempDlg::CThresholdTempDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kTitle);

    auto* picture = new QLabel(this);
    picture->setPixmap(kt43xBitmap(154));
    picture->setAccessibleName("Thermometer");

    auto* caption = new QLabel("Temperature", this);
    m_pTemperature = ui::withCtrlId(new QLineEdit(this), 1001);
    m_pTemperature->setAccessibleName("Temperature");
    caption->setBuddy(m_pTemperature);

    // Radio buttons with the same parent exclude each other by default. One of the two is checked
    // from the start, so OnSet needs to ask only m_pFahrenheit.
    auto* celsius = ui::withCtrlId(new QRadioButton("C", this), 1014);
    celsius->setAccessibleName("Celsius");
    celsius->setChecked(true);
    m_pFahrenheit = ui::withCtrlId(new QRadioButton("F", this), 1015);
    m_pFahrenheit->setAccessibleName("Fahrenheit");

    auto* note = new QLabel("Fahrenheit is Automatically Converted to Celsius", this);

    auto* set = ui::withCtrlId(new QPushButton("Set", this), 1);
    set->setDefault(true);
    connect(set, &QPushButton::clicked, this, &CThresholdTempDlg::OnSet);
    // Escape still rejects through QDialog; the button itself is never seen.
    auto* cancel = ui::withCtrlId(new QPushButton("Cancel", this), 2);
    cancel->hide();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setHorizontalSpacing(10);
    layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(caption, 0, 1);
    layout->addWidget(m_pTemperature, 0, 2);
    layout->addWidget(celsius, 0, 3);
    layout->addWidget(m_pFahrenheit, 0, 4);
    layout->addWidget(set, 0, 5);
    layout->addWidget(note, 1, 1, 1, 5);
    // The picture spans three rows. The stretch on the otherwise empty third row takes up its
    // extra height, which keeps the entry row and the note together at the top.
    layout->setRowStretch(2, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_pTemperature->setFocus();
}

// The text is cut to kTemperatureEntryChars before it is parsed, so characters beyond that have no
// influence on the value.
void CThresholdTempDlg::OnSet() {
    // A field that is not a number is refused and the dialog stays open, so
    // no undefined value can reach a threshold register.
    const auto celsius = kt43x::threshold_entry_celsius(
        m_pTemperature->text().left(kt43x::kTemperatureEntryChars).toStdString(), m_pFahrenheit->isChecked());
    // Outside the register's range the code would wrap to another temperature.
    if (!celsius || !kt43x::threshold_in_range(*celsius)) {
        // An empty result here means the text gave no number, and a filled one means the number
        // was out of range, so the message can name the right cause.
        ui::prompter().message(
            this,
            celsius ? kt43x::kThresholdRangeText : "Enter the temperature as a number, for example 25.5",
            kTitle, QMessageBox::Ok, QMessageBox::Warning);
        m_pTemperature->setFocus();
        // With the refused text selected, the next key typed replaces it.
        m_pTemperature->selectAll();
        return;
    }
    // The range was checked on the value before this narrowing. A value such as 25.5 fits a float
    // exactly, while 25.1 is rounded, and Celsius() returns the rounded value as a double.
    m_fCelsius = static_cast<float>(*celsius);
    accept();
}
