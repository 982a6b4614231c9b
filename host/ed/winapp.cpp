#include "ed/winapp.h"
#include <algorithm>
#include <memory>
#include "ax/appautomation.h"
#include "win/profile.h"
#include "ed/commandline.h"
#include "ed/drawingview.h"
#include "ed/sysvar.h"
#include "ui/wnd.h"

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
    return static_cast<UINT>(AcEdProfile::getInt(section, entry, defaultValue));
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    return AcEdProfile::setInt(section, entry, value) ? TRUE : FALSE;
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
    return CString(AcEdProfile::getString(section, entry, defaultValue ? defaultValue : "").c_str());
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    if (!entry) return AcEdProfile::removeSection(section) ? TRUE : FALSE;
    return AcEdProfile::setString(section, entry, value) ? TRUE : FALSE;
}

IDispatch* CWinApp::GetIDispatch(BOOL addRef) {
    IDispatch* application = axApplicationDispatch();
    if (addRef) application->AddRef();
    return application;
}

CWnd* AcEdCommandLineWindow::SetFocus() {
    m_focus = true;
    ++m_count;
    return m_hWnd ? CWnd::SetFocus() : nullptr;
}

namespace {
constexpr const char* kCommandLineClass = "CadhostCommandLine";
constexpr int kCommandLineHeight = 64;  // four lines of text
constexpr int kStatusLineHeight = 20;
constexpr const char* kStatusLineClass = "CadhostStatusLine";

// The status line along the bottom of the frame shows its window text (the cursor's
// coordinates over the drawing).
LRESULT CALLBACK statusProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    HGDIOBJ font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    char text[256] = {};
    GetWindowText(hwnd, text, sizeof text);
    RECT line{client.left + 6, client.top, client.right - 6, client.bottom};
    DrawText(dc, text, -1, &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, font);
    EndPaint(hwnd, &paint);
    return 0;
}

HWND& statusLine() {
    static HWND h = nullptr;
    return h;
}

// The drawing above, the command line below it, the status line at the bottom.
void layoutFrame(HWND frame) {
    RECT client{};
    GetClientRect(frame, &client);
    const int statusTop = std::max(0, static_cast<int>(client.bottom) - kStatusLineHeight);
    const int lineTop = std::max(0, statusTop - kCommandLineHeight);
    if (IsWindow(statusLine())) MoveWindow(statusLine(), 0, statusTop, client.right, client.bottom - statusTop, TRUE);
    AcEdCommandLineWindow* line = acedGetAcadDockCmdLine();
    if (line->GetSafeHwnd()) MoveWindow(line->GetSafeHwnd(), 0, lineTop, client.right, statusTop - lineTop, TRUE);
    AcEdDrawingView* view = AcEdDrawingView::current();
    if (view && GetParent(view->hwnd()) == frame)
        SetWindowPos(view->hwnd(), HWND_BOTTOM, 0, 0, client.right, lineTop, SWP_NOACTIVATE);
}
}  // namespace

void AcEdCommandLineWindow::attachToFrame(CWnd* frame) {
    if (m_hWnd || !frame || !frame->GetSafeHwnd()) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.lpszClassName = kCommandLineClass;
    RegisterClass(&wc);  // already there from an earlier frame: kept
    RECT client{};
    frame->GetClientRect(&client);
    const RECT rect{0, std::max(0, static_cast<int>(client.bottom) - kCommandLineHeight), client.right, client.bottom};
    CreateEx(0, kCommandLineClass, "Command Line", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, frame, 0);
}

LRESULT AcEdCommandLineWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS: m_focus = true; break;
    case WM_KILLFOCUS: m_focus = false; break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        RECT client{};
        GetClientRect(&client);
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
        HGDIOBJ font = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkMode(dc, TRANSPARENT);
        RECT line{client.left + 4, client.top, client.right - 4, client.bottom - 4};
        ::DrawText(dc, "Command:", -1, &line, DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
        ::SelectObject(dc, font);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

namespace {
CWnd*& frame() {
    static CWnd* f = nullptr;
    return f;
}

std::unique_ptr<CWnd>& ownFrame() {
    static std::unique_ptr<CWnd> f;
    return f;
}

constexpr const char* kFrameClass = "CadhostFrame";

// Closing the main window ends the session.
LRESULT CALLBACK frameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        AcEdCommandLine::instance().requestQuit();
        return 0;
    }
    if (message == WM_SIZE) layoutFrame(hwnd);
    if (message == WM_MOUSEWHEEL) {
        // The wheel turns over the drawing whichever window has the focus.
        AcEdDrawingView* view = AcEdDrawingView::current();
        RECT area{};
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (view && GetWindowRect(view->hwnd(), &area) && PtInRect(&area, at))
            return SendMessage(view->hwnd(), message, wParam, lParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

CWinApp* acedGetAcadWinApp() {
    static CWinApp app;
    return &app;
}

AcEdCommandLineWindow* acedGetAcadDockCmdLine() {
    // Never destroyed: its window goes with the frame, which the window layer may outlive.
    static AcEdCommandLineWindow* window = new AcEdCommandLineWindow;
    window->attachToFrame(acedGetAcadFrame());
    return window;
}

CWnd* acedGetAcadFrame() { return frame(); }
void acedHostSetAcadFrame(CWnd* f) { frame() = f; }

CWnd* acedHostCreateAcadFrame() {
    acedHostDestroyAcadFrame();
    WNDCLASS wc{};
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = kFrameClass;
    RegisterClass(&wc);  // already there from an earlier session: kept
    auto window = std::make_unique<CWnd>();
    if (!window->CreateEx(0, kFrameClass, "cadhost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                          GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr))
        return nullptr;
    ownFrame() = std::move(window);
    frame() = ownFrame().get();
    HWND hwnd = frame()->GetSafeHwnd();
    WNDCLASS status{};
    status.lpfnWndProc = statusProc;
    status.lpszClassName = kStatusLineClass;
    RegisterClass(&status);
    statusLine() = CreateWindowEx(0, kStatusLineClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, hwnd, nullptr, nullptr, nullptr);
    acedGetAcadDockCmdLine();
    if (AcEdDrawingView* view = AcEdDrawingView::create(hwnd, RECT{0, 0, 1, 1})) view->setStatusWindow(statusLine());
    layoutFrame(hwnd);
    return frame();
}

void acedHostDestroyAcadFrame() {
    std::unique_ptr<CWnd>& own = ownFrame();
    if (!own) return;
    if (frame() == own.get()) frame() = nullptr;
    own->DestroyWindow();
    own.reset();
}
