// Included by every header of pages/: the widgets sit below the pages and
// must not reach up into them.
#pragma once

#ifdef KT43X_BELOW_PAGES
#error "widgets/ may not include pages/"
#endif
