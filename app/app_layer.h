// Included by every header of app/: the pages and widgets sit below the
// shell and must not reach up into it.
#pragma once

#ifdef KT43X_BELOW_APP
#error "pages/ and widgets/ may not include app/"
#endif
