/*
 * Maps each help topic to a Markdown file and a title, finds the file on disk and shows it in a
 * dialog. A help button calls ShowHelp with its topic when clicked, and the file is read anew each
 * time. The same table row gives the file name, the button's tooltip and the window title, so
 * these stay in step.
 */
#include "page_help.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "pages/common/data_files.h"
#include "pages/common/page_controls.h"
#include "pages/common/prompter.h"
#include "widgets/ctrl_id.h"

namespace ui {

namespace {

struct TopicRow {
    HelpTopic topic;
    const char* file;
    const char* title;
};

// A new topic needs a row here. The first row doubles as the fallback in row(), so its place
// matters.
const TopicRow kTopics[] = {
    {HelpTopic::MissionControl, "mission_control.md", "Mission Control"},
    {HelpTopic::DateTime, "date_time.md", "Date/Time"},
    {HelpTopic::Histogram, "histogram.md", "Histogram Graph"},
    {HelpTopic::AlarmLog, "alarm_log.md", "Temperature Alarm Log"},
    {HelpTopic::AdcThresholds, "adc_thresholds.md", "ADC Thresholds"},
    {HelpTopic::MemoryDump, "memory_dump.md", "Save Memory Image to File"},
};

const TopicRow& row(HelpTopic topic) {
    for (const auto& r : kTopics)
        if (r.topic == topic) return r;
    // A topic without a row gets the Mission Control help instead of a reference to nothing.
    return kTopics[0];
}

// Beside the program (the build folder), then the install data folder.
std::string helpFile(HelpTopic topic) {
    // When neither folder has the file, the path under the program's own help folder comes back,
    // and that is the path ShowHelp names in its message.
    const std::filesystem::path program = QCoreApplication::applicationDirPath().toStdString();
    return kt43x::FindDataFile(row(topic).file,
                               {program / "help", kt43x::InstallDataFolder(program) / "help"});
}

}  // namespace

QString helpFileName(HelpTopic topic) { return row(topic).file; }

QString helpTitle(HelpTopic topic) { return QString(row(topic).title) + " Help"; }

QPushButton* HelpButton(HelpTopic topic, const QRect& where, QWidget* parent) {
    QPushButton* button = PageButton(kHelpButtonId, "?", where, parent);
    button->setAccessibleName("Help");
    button->setToolTip(helpTitle(topic));
    // With parent as the context object the connection ends when parent is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(button, &QPushButton::clicked, parent, [topic, parent] { ShowHelp(topic, parent); });
    return button;
}

void ShowHelp(HelpTopic topic, QWidget* parent) {
    const QString path = QString::fromStdString(helpFile(topic));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        prompter().message(parent,
                           QString("Could not read the help text %1: %2.").arg(path, file.errorString()),
                           "Help", QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // The text is read as UTF-8 and handed over whole, so the dialog does not need the file. The
    // dialog lives on the stack and is gone when ShowHelp returns.
    CHelpDlg dialog(helpTitle(topic), QString::fromUtf8(file.readAll()), parent);
    prompter().runDialog(dialog);
}

}  // namespace ui

CHelpDlg::CHelpDlg(const QString& title, const QString& markdown, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    m_pText = new QTextBrowser(this);
    m_pText->setMarkdown(markdown);
    m_pText->setAccessibleName(title);
    // The caret moves line by line, so a screen reader reads the text as the keys move.
    m_pText->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    m_pText->setMinimumSize(520, 400);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = ui::withCtrlId(buttons->button(QDialogButtonBox::Close), 2);
    close->setDefault(true);
    // Close has the reject role in a button box, so its click arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pText);
    layout->addWidget(buttons);
    // Puts the keys in the text from the start; otherwise the user might have to tab to it before
    // reading.
    m_pText->setFocus();
}
