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

namespace {
constexpr size_t kKeptLines = 500;
constexpr int kLineHeight = 15;
}  // namespace

void AcEdCommandLineWindow::appendOutput(const std::string& text) {
    for (char c : text) {
        if (c == '\n') {
            m_lines.push_back(std::move(m_current));
            m_current.clear();
        } else if (c != '\r') {
            m_current += c;
        }
    }
    if (m_lines.size() > kKeptLines) m_lines.erase(m_lines.begin(), m_lines.end() - kKeptLines);
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

std::vector<std::string> AcEdCommandLineWindow::shownLines() const {
    std::vector<std::string> lines = m_lines;
    lines.push_back(m_current + m_typed);
    return lines;
}

void AcEdCommandLineWindow::hand(std::string line) {
    m_typed.clear();
    AcEdCommandLine::instance().typeLine(line);
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void AcEdCommandLineWindow::keyDown(unsigned virtualKey) {
    if (virtualKey == VK_ESCAPE) {
        // With nothing typed at the Command prompt, Escape lets go of the grips shown.
        AcEdCommandLine& line = AcEdCommandLine::instance();
        if (m_typed.empty() && line.promptKind() == AcEdCommandLine::PromptKind::kCommand) {
            if (AcEdDrawingView* view = AcEdDrawingView::current()) view->showGrips(AcDbObjectId::kNull, AcGePoint3d());
            return;
        }
        hand("\x1b");
    }
}

void AcEdCommandLineWindow::character(unsigned ch) {
    if (ch == '\r' || ch == '\n') {
        hand(m_typed);
        return;
    }
    if (ch == '\b') {
        // A whole UTF-8 character goes.
        while (!m_typed.empty() && (static_cast<unsigned char>(m_typed.back()) & 0xC0) == 0x80) m_typed.pop_back();
        if (!m_typed.empty()) m_typed.pop_back();
    } else if (ch == ' ' && AcEdCommandLine::instance().promptKind() != AcEdCommandLine::PromptKind::kOther) {
        hand(m_typed);
        return;
    } else if (ch >= 0x20 && ch < 0x100 && ch != 0x7f) {
        m_typed += static_cast<char>(ch);
    } else {
        return;
    }
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void AcEdCommandLineWindow::paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client{};
    GetClientRect(&client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ font = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    std::vector<std::string> lines = shownLines();
    if (m_focus) lines.back() += "_";
    // The last lines, the newest at the bottom.
    int bottom = client.bottom - 2;
    for (auto it = lines.rbegin(); it != lines.rend() && bottom > client.top; ++it) {
        RECT line{client.left + 4, bottom - kLineHeight, client.right - 4, bottom};
        ::DrawText(dc, it->c_str(), -1, &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        bottom -= kLineHeight;
    }
    ::SelectObject(dc, font);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT AcEdCommandLineWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS:
        m_focus = true;
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        break;
    case WM_KILLFOCUS:
        m_focus = false;
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        break;
    case WM_PAINT: paint(); return 0;
    case WM_KEYDOWN: keyDown(static_cast<unsigned>(wParam)); return 0;
    case WM_CHAR: character(static_cast<unsigned>(wParam)); return 0;
    case WM_LBUTTONDOWN: ::SetFocus(m_hWnd); return 0;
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
    // Keys go to the command line whatever was clicked in the frame.
    if (message == WM_SETFOCUS) {
        if (HWND line = acedGetAcadDockCmdLine()->GetSafeHwnd()) SetFocus(line);
        return 0;
    }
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
    if (GetFocus() == hwnd) SetFocus(acedGetAcadDockCmdLine()->GetSafeHwnd());
    return frame();
}

void acedHostDestroyAcadFrame() {
    std::unique_ptr<CWnd>& own = ownFrame();
    if (!own) return;
    if (frame() == own.get()) frame() = nullptr;
    own->DestroyWindow();
    own.reset();
}
