/*
 * Maps a dialog number to a newly made page, handing the link to the pages that take one; a number
 * without a case gives null.
 */
#include "page_factory.h"

#include "page_ids.h"
#include "pages/mission/mission_page.h"
#include "pages/mission/page_six.h"
#include "pages/usermem/page_four.h"

CTabPageDialog* createTabPage(int dialogId, kt43x::Link& link) {
    switch (dialogId) {
        case page_id::kUserMemoryObsolete: return new CPageFourDialog;
        case page_id::kMissionControl: return new CPageFiveDialog(link);
        case page_id::kThresholdsObsolete: return new CPageSixDialog(link);
        default: return nullptr;
    }
}
