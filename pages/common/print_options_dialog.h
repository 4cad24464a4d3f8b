// "Optional Print Information": what a printed report carries. Opens with the
// title and choices of the last print (the profile), else its opening state;
// text-only and histogram modes disable the choices such a report has no use for.
#pragma once

#include <QDialog>
#include <map>

#include "pages/common/pages_layer.h"
#include "report/report_skeleton.h"

class QCheckBox;
class QLineEdit;

class CPrintInformation : public QDialog {
    Q_OBJECT
public:
    CPrintInformation(bool textOnly, bool histogram, QWidget* parent = nullptr);

    // What "Print" stored; the opening state until then.
    const report::ReportOptions& options() const { return m_Options; }

private:
    void OnPrint();
    void Restore();
    void Remember() const;

    std::map<int, QCheckBox*> m_Boxes;
    QLineEdit* m_pTitle = nullptr;
    report::ReportOptions m_Options;
};
