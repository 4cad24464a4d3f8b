/*
 * Checks how CPageHostDialog creates, switches and destroys its pages. TestHost supplies the
 * factory and the frame and records each notification, while its TracedPage objects write their
 * end of life to a shared journal. CreatePage comes first and leaves a page hidden; ShowPage then
 * picks among the pages that exist.
 */
#include "app/page_host.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

#include "link/link.h"
#include "support/manual_clock.h"

namespace {

// Global, so it can still be read after the host is gone. Pages of the other tests write to it
// too, so a test that compares it has to clear it first.
std::vector<std::string> journal;

// What the pages here are made with; they never reach the recorder.
const PageContext& pageContext() {
    // Function statics are built in this order on the first call, and the later ones refer to the
    // earlier. All the pages share the one context.
    static kt43x::test::ManualClock clock;
    static kt43x::DebugChannel quiet{"/nonexistent/kt43x-test"};
    static kt43x::Link link{clock, quiet};
    static Session session;
    static const PageContext context{link.queue, session};
    return context;
}

class TracedPage : public CTabPageDialog {
public:
    TracedPage(int id, QWidget* parent = nullptr) : CTabPageDialog(pageContext(), id, 1, parent) {
        // Away from the frame at 23, 45, so a page found there was moved by the host.
        move(200, 150);
    }
    void Deactivate() override {
        journal.push_back("deactivate " + std::to_string(dialogId()));
        CTabPageDialog::Deactivate();
    }
    void PageDestroying() override { journal.push_back("destroying " + std::to_string(dialogId())); }
    ~TracedPage() override { journal.push_back("deleted " + std::to_string(dialogId())); }
};

class TestHost : public CPageHostDialog {
public:
    TestHost() {
        frame = new QLabel(this);
        frame->setGeometry(23, 45, 300, 200);
    }
    std::vector<std::pair<int, bool>> notifications;
    QLabel* frame;

protected:
    // Id 999 plays the page the factory cannot make.
    CTabPageDialog* CreatePageObject(int id) override { return id == 999 ? nullptr : new TracedPage(id); }
    void PageNotification(int id, bool shown) override { notifications.emplace_back(id, shown); }
    QWidget* pageFrame() const override { return frame; }
};

TEST(PageHost, PagesSitAtTheFrameHiddenAndInactiveUntilShown) {
    TestHost host;
    host.CreatePage(129);
    host.CreatePage(133);
    host.CreatePage(999);  // the factory has no page for it
    // The failed page keeps its entry, marked as not created, so the count is 3 and not 2.
    ASSERT_EQ(host.pages().size(), 3u);
    EXPECT_FALSE(host.pages().back().created);
    for (int id : {129, 133}) {
        CTabPageDialog* page = host.page(id);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pos(), QPoint(23, 45));
        EXPECT_FALSE(page->isVisibleTo(&host));
        EXPECT_FALSE(page->IsActive());
        EXPECT_TRUE(page->isEnabled());
    }
    EXPECT_TRUE(host.notifications.empty());
}

// The notifications fix the order of a switch: the old page is reported hidden before the new one
// is reported shown.
TEST(PageHost, ShowPageSwitchesTheActivePage) {
    TestHost host;
    host.CreatePage(129);
    host.CreatePage(133);
    host.ShowPage(133);
    EXPECT_TRUE(host.page(133)->IsActive());
    EXPECT_TRUE(host.page(133)->isVisibleTo(&host));
    host.ShowPage(129);
    EXPECT_FALSE(host.page(133)->IsActive());
    EXPECT_FALSE(host.page(133)->isVisibleTo(&host));
    EXPECT_TRUE(host.page(129)->IsActive());
    EXPECT_EQ(host.notifications,
              (std::vector<std::pair<int, bool>>{{133, true}, {133, false}, {129, true}}));

    host.notifications.clear();
    host.ShowPage(129);  // the shown page again: hidden, then shown
    EXPECT_EQ(host.notifications, (std::vector<std::pair<int, bool>>{{129, false}, {129, true}}));

    host.notifications.clear();
    // The first unknown id hides page 129; the second finds nothing shown and adds no
    // notification.
    for (int unknown : {4711, 999}) host.ShowPage(unknown);  // no page: the shown one goes, none comes
    EXPECT_EQ(host.notifications, (std::vector<std::pair<int, bool>>{{129, false}}));
    EXPECT_EQ(host.shownPage(), nullptr);
    EXPECT_FALSE(host.page(129)->IsActive());
    EXPECT_FALSE(host.page(133)->IsActive());
}

TEST(PageHost, EnterAndEscapeInsideAPageDoNothing) {
    TestHost host;
    host.CreatePage(133);
    host.ShowPage(133);
    host.setVisible(true);
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // A QDialog closes on these keys, and a key that a child ignores goes on to its parent, so
        // both the page and the host have to stay open.
        QCoreApplication::sendEvent(host.page(133), &press);
    }
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(host.page(133)->isVisible());
}

TEST(PageHost, DestroysPagesInCreationOrderBeforeItself) {
    journal.clear();
    {
        // The inner scope destroys the host before the journal is compared.
        TestHost host;
        host.CreatePage(129);
        host.CreatePage(133);
        host.ShowPage(133);
    }
    // Each page goes through all three steps before the next one starts, and page 129 is
    // deactivated although it was never shown.
    EXPECT_EQ(journal, (std::vector<std::string>{"deactivate 129", "destroying 129", "deleted 129",
                                                 "deactivate 133", "destroying 133", "deleted 133"}));
}

}  // namespace
