// The host of the tab pages and the base of every tab page. Pages are made
// once, then only shown and hidden; the host tells each page whether it is
// the active one, and a page's timer works only while it is.
#pragma once

#include <QDialog>
#include <QPointer>
#include <list>

class CPageHostDialog;

class CTabPageDialog : public QDialog {
    Q_OBJECT
public:
    // pageNumber: the tab page number its template names in a hidden label ("1" to "11").
    CTabPageDialog(int dialogId, int pageNumber, QWidget* parent = nullptr);

    int dialogId() const { return m_nDialogId; }
    bool IsActive() const { return m_bActive; }

    virtual void OnInitDialog();  // sets up the controls and starts the page's timer
    virtual void Activate() { m_bActive = true; }
    virtual void Deactivate() { m_bActive = false; }
    virtual void PageCreated() {}
    virtual void PageDestroying() {}

    // Enter and Escape inside a page never end it.
    void accept() override {}
    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_nDialogId;
    bool m_bActive = false;
};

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
    void destroyPages();

    std::list<PageRecord> m_Pages;
};
