// The "?" buttons: each opens a short help text for its page or dialog. The
// texts ship as files beside the program and in the install data folder.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

#include "pages/common/pages_layer.h"

class QPushButton;
class QTextBrowser;

namespace ui {

inline constexpr int kHelpButtonId = 57670;

enum class HelpTopic { MissionControl, DateTime, Histogram, AlarmLog, AdcThresholds, MemoryDump };

// The help file's name and the title its dialog shows.
QString helpFileName(HelpTopic topic);
QString helpTitle(HelpTopic topic);

// The "?" button at that place; a click, Space or a screen reader's press opens the help.
QPushButton* HelpButton(HelpTopic topic, const QRect& where, QWidget* parent);

// Shows the help through the prompter, or says in one line why it cannot be read.
void ShowHelp(HelpTopic topic, QWidget* parent);

}  // namespace ui

// A help text, read-only, that the keyboard scrolls and a screen reader reads;
// Enter and Escape close it.
class CHelpDlg : public QDialog {
    Q_OBJECT
public:
    CHelpDlg(const QString& title, const QString& markdown, QWidget* parent = nullptr);

    QTextBrowser* text() const { return m_pText; }

private:
    QTextBrowser* m_pText;
};
