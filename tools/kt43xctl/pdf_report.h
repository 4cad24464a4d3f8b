// Printed reports from the tool: the program's print job on a PDF printer,
// with an offscreen Qt application made only for them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/print_job.h"

class QApplication;

namespace kt43x::ctl {

class ReportApplication {
public:
    ReportApplication();
    ~ReportApplication();

private:
    int argc_ = 1;
    char name_[9] = "kt43xctl";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// The points or bars the graph shows, which the report lines follow, as the
// page lays them out; the graph's view takes the range shown.
std::vector<oscope::PlotRecord> shown_records(oscope::Plot& graph);

// Prints the report to OUTPUT, a PDF file or "-" for standard output; 0, or
// the failure said on standard error with its reason.
int print_report(CGraphPrintJob& job, const std::string& output);
int print_report(CTextPrintJob& job, const std::string& output);

}  // namespace kt43x::ctl
