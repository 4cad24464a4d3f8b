// The host of the tab pages. Pages are made once, then only shown and
// hidden; the host tells each page whether it is the active one, and a
// page's timer works only while it is.
#pragma once

#include <QDialog>
#include <QPointer>
#include <list>

#include "app_layer.h"
#include "pages/common/tab_page.h"

class CPageHostDialog : public QDialog {
    Q_OBJECT
public:
    struct PageRecord {
        bool created = false;
        bool shown = false;
        int dialogId = 0;
        QPointer<CTabPageDialog> page;
        CPageHostDialog* host = nullptr;
        int spare[3] = {0, 0, 0};
    };

    explicit CPageHostDialog(QWidget* parent = nullptr);
    ~CPageHostDialog() override;

    PageRecord& CreatePage(int dialogId, int spare1 = 0, int spare2 = 0, int spare3 = 0);
    void ShowPage(int dialogId);

    // Destroys every page in creation order, as the host's destructor does.
    void DestroyPages();

    CTabPageDialog* page(int dialogId) const;
    CTabPageDialog* shownPage() const;
    const std::list<PageRecord>& pages() const { return m_Pages; }

protected:
    virtual CTabPageDialog* CreatePageObject(int dialogId) = 0;
    virtual void PageNotification(int dialogId, bool shown) = 0;
    // The widget whose top-left corner is the place of every page.
    virtual QWidget* pageFrame() const = 0;

private:
    void showRecord(PageRecord& record);
    void hideRecord(PageRecord& record);

    std::list<PageRecord> m_Pages;
};
