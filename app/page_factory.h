// Dialog number -> new tab page, for the pages this version has; none for any other.
#pragma once

#include "link/link.h"

class CTabPageDialog;

CTabPageDialog* createTabPage(int dialogId, kt43x::Link& link);
