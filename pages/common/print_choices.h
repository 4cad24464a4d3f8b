// The two questions before every report: the HACCP dialog (Cancel only
// drops the HACCP block), then the option dialog (Cancel prints nothing).
#pragma once

#include <optional>

#include "pages/common/pages_layer.h"
#include "report/report_skeleton.h"

class QWidget;

namespace ui {

struct PrintChoices {
    report::ReportOptions options;
    std::optional<report::HaccpInfo> haccp;
};

// Nothing when the option dialog was cancelled.
std::optional<PrintChoices> AskPrintChoices(QWidget* parent, bool textOnly, bool histogram);

}  // namespace ui
