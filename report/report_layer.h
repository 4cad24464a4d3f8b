// Included by the Qt headers of report/: the widgets sit below the print job
// and must not reach up into it.
#pragma once

#ifdef KT43X_BELOW_REPORT
#error "widgets/ may not include the print job"
#endif
