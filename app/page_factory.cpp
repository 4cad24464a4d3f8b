#include "page_factory.h"

#include "page_ids.h"
#include "pages/usermem/page_four.h"

CTabPageDialog* createTabPage(int dialogId, kt43x::Link&) {
    switch (dialogId) {
        case page_id::kUserMemoryObsolete: return new CPageFourDialog;
        default: return nullptr;
    }
}
