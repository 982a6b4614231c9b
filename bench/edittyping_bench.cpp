// Text typed into an edit control through the input queue, a character at a time as a script's
// `type` does, with the paints between keys: a plain field, and the cell editor of the attribute
// dialog's list, which copies every change into its row.
#include <benchmark/benchmark.h>
#include <string>
#include "attedit/ListCtrlEx.h"
#include "win/headless.h"
#include "win/winuser.h"

namespace {

HWND benchParent(int width, int height) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "EditTypingBench";
    RegisterClass(&wc);
    return CreateWindowEx(0, "EditTypingBench", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr, nullptr,
                          nullptr);
}

void typeText(int count) {
    for (int i = 0; i < count; ++i) {
        const char c = "The quick brown fox jumps over the lazy dog, AV To 0123456789 "[i % 62];
        cadhostQueueInput(WindowInputEvent{WindowInputEvent::Char, 0, {0, 0}, static_cast<UINT>(c), 0, 0});
    }
    cadhostPumpMessages(true);
}

void EditTyping(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    HWND parent = benchParent(300, 60);
    HWND edit = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 22, parent,
                               nullptr, nullptr, nullptr);
    SetFocus(edit);
    for (auto _ : state) {
        SetWindowText(edit, "");
        typeText(count);
    }
    if (GetWindowTextLength(edit) != count) state.SkipWithError("the text was not typed");
    state.SetItemsProcessed(state.iterations() * count);
    DestroyWindow(parent);
    cadhostResetInput();
}
BENCHMARK(EditTyping)->Arg(2000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void CellEditTyping(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    HWND parent = benchParent(400, 200);
    CListCtrlEx list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, CRect(0, 0, 380, 180),
                CWnd::FromHandle(parent), 220);
    list.InsertColumn(0, "Tag", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "Value", LVCFMT_LEFT, 250);
    for (int row = 0; row < 3; ++row) list.InsertItem(row, "A");
    for (auto _ : state) {
        list.SetItemText(0, 1, "");
        list.startCellEdit(0, 1);
        typeText(count);
    }
    if (list.GetItemText(0, 1).GetLength() != count) state.SkipWithError("the text was not typed");
    state.SetItemsProcessed(state.iterations() * count);
    list.DestroyWindow();
    DestroyWindow(parent);
    cadhostResetInput();
}
BENCHMARK(CellEditTyping)->Arg(2000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
