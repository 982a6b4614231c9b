// Keys that the focused control does not use reach the dialog: Escape cancels and Enter chooses
// the default button, also from the controls of a page nested in the dialog as a control.
#include <gtest/gtest.h>
#include "window_input.h"
#include <string>
#include <vector>
#include "ui/ctrls.h"
#include "ui/dialog.h"

namespace {

constexpr int kOwnTabs = 600, kPageTabs = 601, kPageButton = 602, kPageList = 603;

DialogTemplate outerTemplate() {
    DialogTemplate t;
    t.style |= WS_VISIBLE;
    t.cx = 240;
    t.cy = 150;
    t.caption = "Outer";
    t.items = {
        {WC_TABCONTROL, 0, "", kOwnTabs, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 5, 5, 230, 20},
        {"", DLGATOM_BUTTON, "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 130, 130, 50, 14},
        {"", DLGATOM_BUTTON, "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 185, 130, 50, 14},
    };
    return t;
}

DialogTemplate pageTemplate() {
    DialogTemplate t;
    t.style = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_VISIBLE;
    t.x = 5;
    t.y = 30;
    t.cx = 230;
    t.cy = 95;
    t.items = {
        {WC_TABCONTROL, 0, "", kPageTabs, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 230, 20},
        {"", DLGATOM_BUTTON, "Apply", kPageButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 25, 50, 14},
        {WC_LISTVIEW, 0, "", kPageList, WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT, WS_EX_CLIENTEDGE, 0, 45, 230, 50},
    };
    return t;
}

// A page that only records what reaches it.
class CPage : public CDialog {
public:
    std::vector<std::string>* events = nullptr;

protected:
    void OnOK() override { events->push_back("page OK"); }
    void OnCancel() override { events->push_back("page Cancel"); }
    afx_msg void OnApply() { events->push_back("page Apply"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPage, CDialog)
    ON_BN_CLICKED(kPageButton, &CPage::OnApply)
END_MESSAGE_MAP()

// The dialog with its page; the control of `focusId` (its own or the page's) has the focus.
class COuter : public CDialog {
public:
    explicit COuter(int focusId) : m_focusId(focusId) {
        InitModalIndirect(outerTemplate());
        m_page.events = &events;
    }
    std::vector<std::string> events;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_page.CreateIndirect(pageTemplate(), this);
        HWND focus = ::GetDlgItem(m_hWnd, m_focusId);
        if (!focus) focus = ::GetDlgItem(m_page.m_hWnd, m_focusId);
        ::SetFocus(focus);
        return FALSE;
    }
    void OnOK() override {
        events.push_back("OK");
        CDialog::OnOK();
    }
    void OnCancel() override {
        events.push_back("Cancel");
        CDialog::OnCancel();
    }

private:
    int m_focusId;
    CPage m_page;
};

using DialogKeysTest = WindowTestBase;

TEST_F(DialogKeysTest, EscapeAndEnterReachTheDialogFromControlsThatDoNotUseThem) {
    for (int id : {kOwnTabs, kPageTabs, kPageList, kPageButton}) {
        key(VK_ESCAPE);
        COuter cancelled(id);
        EXPECT_EQ(cancelled.DoModal(), IDCANCEL) << id;
        EXPECT_EQ(cancelled.events, std::vector<std::string>{"Cancel"}) << id;
    }
    for (int id : {kOwnTabs, kPageTabs, kPageList}) {
        key(VK_RETURN);
        COuter chosen(id);
        EXPECT_EQ(chosen.DoModal(), IDOK) << id;
        EXPECT_EQ(chosen.events, std::vector<std::string>{"OK"}) << id;
    }
    // Enter on a push button clicks it; the end of the input then cancels.
    key(VK_RETURN);
    COuter clicked(kPageButton);
    EXPECT_EQ(clicked.DoModal(), IDCANCEL);
    EXPECT_EQ(clicked.events, (std::vector<std::string>{"page Apply", "Cancel"}));
}

}  // namespace
