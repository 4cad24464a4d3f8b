/*
 * Keeps a record for each page asked for and moves pages through their life: made hidden,
 * activated when shown, deactivated when hidden, destroyed with the host. A derived class supplies
 * the page objects and hears of each change through PageNotification. ShowPage hides the old page
 * before it shows the new one.
 */
#include "page_host.h"

CPageHostDialog::CPageHostDialog(QWidget* parent) : QDialog(parent) {}

CPageHostDialog::~CPageHostDialog() { DestroyPages(); }

CPageHostDialog::PageRecord& CPageHostDialog::CreatePage(int dialogId, int spare1, int spare2, int spare3) {
    // A list, so the returned reference stays valid as more pages are made. Without a page object
    // the record remains, with created false, and ShowPage never shows it.
    PageRecord& record = m_Pages.emplace_back();
    record.dialogId = dialogId;
    record.host = this;
    record.spare[0] = spare1;
    record.spare[1] = spare2;
    record.spare[2] = spare3;
    CTabPageDialog* page = CreatePageObject(dialogId);
    if (!page) return record;
    page->setParent(this, Qt::Widget);
    page->OnInitDialog();
    page->move(pageFrame()->geometry().topLeft());
    page->setVisible(false);
    page->setEnabled(true);
    page->PageCreated();
    record.page = page;
    record.created = true;
    return record;
}

void CPageHostDialog::ShowPage(int dialogId) {
    PageRecord* requested = nullptr;
    PageRecord* shown = nullptr;
    for (auto& r : m_Pages) {
        if (!requested && r.dialogId == dialogId) requested = &r;
        if (!shown && r.shown) shown = &r;
    }
    // Showing the current page again hides and reactivates it, with both notifications; an unknown
    // number just hides the current page.
    if (shown) hideRecord(*shown);
    if (requested && requested->created) showRecord(*requested);
}

CTabPageDialog* CPageHostDialog::page(int dialogId) const {
    for (const auto& r : m_Pages)
        if (r.dialogId == dialogId) return r.page;
    return nullptr;
}

CTabPageDialog* CPageHostDialog::shownPage() const {
    for (const auto& r : m_Pages)
        if (r.shown) return r.page;
    return nullptr;
}

void CPageHostDialog::showRecord(PageRecord& record) {
    record.page->setVisible(true);
    record.page->repaint();
    record.page->Activate();
    record.shown = true;
    PageNotification(record.dialogId, true);
}

void CPageHostDialog::hideRecord(PageRecord& record) {
    record.page->Deactivate();
    record.page->setVisible(false);
    // Cleared before the notification, so shownPage() called from there no longer finds this page.
    record.shown = false;
    PageNotification(record.dialogId, false);
}

// Sends no PageNotification: in the destructor the derived class that implements it is already
// gone.
void CPageHostDialog::DestroyPages() {
    for (auto& r : m_Pages) {
        if (!r.created) continue;
        r.created = false;
        r.page->Deactivate();
        r.page->PageDestroying();
        delete r.page.data();
    }
    m_Pages.clear();
}
