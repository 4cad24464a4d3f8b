/*
 * Builds the option dialog from one table that ties each checkbox to its control number, profile
 * key, label and report flag. The constructor makes the boxes, sets which are enabled and checked
 * for this kind of report, lets Restore lay the profile over that, and then copies the boxes into
 * m_Options. Print copies them again with the title, has Remember write them to the profile and
 * accepts; Cancel leaves the profile as it was.
 */
#include "print_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/common/profile_settings.h"
#include "widgets/ctrl_id.h"

namespace {

// Beyond the original: its own number, outside the template's.
constexpr int kStatisticsBox = 1410;

// One row gives a choice its box, its stored value and its flag, since every loop here walks the
// table. The id is also the key of m_Boxes, so it must be unique; changing a key orphans the value
// already stored under it.
struct Choice {
    int id;
    const char* key;  // in the profile's "PrintOptions"
    const char* text;
    bool report::ReportOptions::*flag;
};

// In the dialog's order: status lines first, then what the page adds.
const Choice kChoices[] = {
    {1069, "SerialNumber", "Serial Number", &report::ReportOptions::serialNumber},
    {1013, "FirstSample", "Date/Time of First Sample", &report::ReportOptions::firstSample},
    {1014, "CurrentDateTime", "Current Date/Time of Device", &report::ReportOptions::currentDateTime},
    {1015, "SamplesInMission", "Samples In Mission", &report::ReportOptions::samplesInMission},
    {1016, "TotalSamples", "Total Samples Taken", &report::ReportOptions::totalSamples},
    {1017, "UserMemory", "Include User Memory", &report::ReportOptions::userMemory},
    {1018, "SampleRate", "Sample Rate", &report::ReportOptions::sampleRate},
    {1019, "CursorInfo", "Cursor Info", &report::ReportOptions::cursorInfo},
    {1020, "AlarmInfo", "Alarm Info", &report::ReportOptions::alarmInfo},
    {1021, "RollOver", "Roll Over Status", &report::ReportOptions::rollOver},
    {1022, "HighestLowest", "Highest / Lowest in plot range", &report::ReportOptions::highestLowest},
    {1023, "PrintGraph", "Print Graph", &report::ReportOptions::printGraph},
    {1024, "Tabulated", "Print Tabulated Data", &report::ReportOptions::tabulated},
    {kStatisticsBox, "Statistics", "Statistics of plot range", &report::ReportOptions::statistics},
};

}  // namespace

CPrintInformation::CPrintInformation(bool textOnly, bool histogram, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Optional Print Information");

    auto* titleLabel = new QLabel("Title", this);
    m_pTitle = ui::withCtrlId(new QLineEdit(this), 1070);
    m_pTitle->setAccessibleName("Title");
    titleLabel->setBuddy(m_pTitle);

    auto* boxes = new QGridLayout;
    int row = 0;
    for (const Choice& c : kChoices) {
        auto* box = ui::withCtrlId(new QCheckBox(c.text, this), c.id);
        m_Boxes[c.id] = box;
        // Fills the grid downwards, seven boxes to a column: index 6 lands at row 6, column 0, and
        // index 7, "Cursor Info", at row 0, column 1.
        boxes->addWidget(box, row % 7, row / 7);
        ++row;
    }
    // The opening state: status choices checked, tabulated data not.
    for (int id : {1069, 1013, 1014, 1015, 1016, 1017, 1021, 1020, 1018}) m_Boxes[id]->setChecked(true);
    // Only a datalog report has statistics.
    m_Boxes[kStatisticsBox]->setEnabled(!textOnly && !histogram);
    // The boxes disabled here were not checked above, and Restore passes over them, so their flags
    // come out false.
    if (textOnly) {
        for (int id : {1019, 1022, 1023, 1024}) m_Boxes[id]->setEnabled(false);
    } else {
        m_Boxes[1023]->setChecked(true);
        m_Boxes[1019]->setChecked(true);
        if (histogram)
            m_Boxes[1022]->setEnabled(false);
        else
            m_Boxes[1022]->setChecked(true);
    }

    auto* buttons = new QDialogButtonBox(this);
    auto* print = ui::withCtrlId(buttons->addButton("Print", QDialogButtonBox::AcceptRole), 1);
    print->setDefault(true);
    ui::withCtrlId(buttons->addButton("Cancel", QDialogButtonBox::RejectRole), 2);
    // Print goes to OnPrint and not straight to accept(), because the choices must be in m_Options
    // before the dialog closes.
    connect(print, &QPushButton::clicked, this, &CPrintInformation::OnPrint);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel);
    layout->addWidget(m_pTitle);
    layout->addSpacing(6);
    layout->addLayout(boxes);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_pTitle->setFocus();
    // Must follow the enabling and checking above: Restore skips disabled boxes and leaves the
    // opening state where the profile has no value.
    Restore();

    // Makes options() match the boxes from the start, before Print has been pressed.
    for (const Choice& c : kChoices) m_Options.*c.flag = m_Boxes[c.id]->isChecked();
}

// The title and the choices of the last print. A box this kind of report
// disables keeps its opening state, and what it held is kept for the next
// report that offers it.
void CPrintInformation::Restore() {
    const QSettings profile = ui::profileSettings();
    m_pTitle->setText(profile.value("PrintOptions/Title").toString());
    for (const Choice& c : kChoices) {
        const QVariant stored = profile.value(QString("PrintOptions/") + c.key);
        // A key the profile lacks yields an invalid QVariant, which toBool() would turn into
        // false; the check keeps a box that opens checked from being cleared on the first run.
        if (stored.isValid() && m_Boxes[c.id]->isEnabled()) m_Boxes[c.id]->setChecked(stored.toBool());
    }
}

void CPrintInformation::Remember() const {
    QSettings profile = ui::profileSettings();
    // The title is stored for every kind of report, while a box is stored only if enabled: a
    // text-only print leaves the "PrintGraph" of an earlier graph report as it was.
    profile.setValue("PrintOptions/Title", m_pTitle->text());
    for (const Choice& c : kChoices)
        if (m_Boxes.at(c.id)->isEnabled())
            profile.setValue(QString("PrintOptions/") + c.key, m_Boxes.at(c.id)->isChecked());
}

void CPrintInformation::OnPrint() {
    m_Options.title = m_pTitle->text().toStdString();
    for (const Choice& c : kChoices) m_Options.*c.flag = m_Boxes[c.id]->isChecked();
    Remember();
    accept();
}
