// Included by every header of archive/: the mission and the link sit below
// the archive and must not reach up into it.
#pragma once

#ifdef KT43X_BELOW_ARCHIVE
#error "link/ and mission/ may not include archive/"
#endif
