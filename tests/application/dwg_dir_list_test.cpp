// The order of the drawing list's rows: folders, then drawings, each kind in the order that
// inserting every name before the first row whose lower-cased text sorts after it gives.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "../ui/window_input.h"
#include "browser/DwgDirList.h"
#include "list_rows.h"
#include "browser/SADirRead.h"

namespace {
namespace fs = std::filesystem;

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string lastPart(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

// The rows, and the row each drawing got when it was put in, as inserting one name at a time
// into the rows from `from` on makes them.
struct Expected {
    std::vector<std::string> rows;
    std::vector<int> drawingRowsWhenAdded;
};

int insertOneByOne(std::vector<std::string>& rows, const std::string& name, size_t from) {
    size_t at = from;
    while (at < rows.size() && std::strcmp(lowered(rows[at]).c_str(), lowered(name).c_str()) <= 0) ++at;
    rows.insert(rows.begin() + static_cast<long>(at), name);
    return static_cast<int>(at);
}

Expected oneByOne(const CString& folder) {
    Expected e;
    CSADirRead reader;
    reader.scanFolders(folder, true);
    for (const CSADirRead::DirEntry& entry : reader.folderList()) {
        const std::string name = lastPart(std::string(entry.m_sPath));
        if (entry.m_sPath != folder && !name.empty()) insertOneByOne(e.rows, name, 0);
    }
    const size_t folders = e.rows.size();
    reader.scanFiles("*.dwg", true, false);
    for (const CSADirRead::DirEntry& entry : reader.fileList())
        e.drawingRowsWhenAdded.push_back(insertOneByOne(e.rows, lastPart(std::string(entry.m_sPath)), folders));
    return e;
}

class DwgDirListTest : public WindowTestBase {
protected:
    void SetUp() override {
        WindowTestBase::SetUp();
        root = fs::temp_directory_path() / ("cadhost-dwg-dir-list-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DwgDirListTest";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "DwgDirListTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS |
                                    LBS_NOINTEGRALHEIGHT,
                                CRect(0, 0, 180, 300), CWnd::FromHandle(parent), 202));
    }
    void TearDown() override {
        list.DestroyWindow();
        DestroyWindow(parent);
        fs::remove_all(root);
        WindowTestBase::TearDown();
    }
    CString windowsFolder() const {
        std::string p = "C:" + root.string();
        for (char& c : p)
            if (c == '/') c = '\\';
        return CString(p.c_str());
    }
    std::vector<std::string> rows() { return listRows(list); }

    fs::path root;
    HWND parent = nullptr;
    CDwgDirList list;
};

TEST_F(DwgDirListTest, RowsComeInTheOrderOfInsertingEachNameBeforeTheFirstGreater) {
    // Names that differ only in case sort as equals and keep the reader's order; digits sort as
    // characters; "_" sorts before lower-case letters but after upper-case ones; bytes beyond
    // ASCII sort after every ASCII byte and are not lower-cased.
    for (const char* sub : {"b", "A", "a", "_x", "Z9", "z10", "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "Mid Dle"})
        fs::create_directories(root / sub);
    const std::vector<std::string> drawings = {
        "z.dwg", "M.dwg", "m.dwg", "ABC.dwg", "abc.dwg", "Abc.dwg", "a10.dwg", "a2.dwg", "a_1.dwg", "A_1.dwg",
        "B_x.dwg", "ba.dwg", "caf\xC3\xA9.dwg", "CAF\xC3\x89.dwg", "cafe.dwg", "caf\xE9.dwg", " space.dwg",
        "a.b.dwg", "[x].dwg", "~tmp.dwg", "0.dwg", "9.dwg", "aB.dwg", "Ab.dwg", "ab.dwg", "AB.dwg"};
    for (const std::string& name : drawings) std::ofstream(root / name) << "drawing";
    std::ofstream(root / "notes.txt") << "not listed";

    const Expected expected = oneByOne(windowsFolder());
    ASSERT_EQ(expected.rows.size(), 9u + drawings.size());
    list.showFolder(windowsFolder());
    EXPECT_EQ(rows(), expected.rows);
    // Each drawing's entry keeps the row it was given when it was put in, in the reader's order.
    std::vector<int> rowsWhenAdded;
    for (POSITION pos = list.thumbnails.GetHeadPosition(); pos;) {
        ThumbnailFile* thumbnail = list.thumbnails.GetNext(pos);
        if (thumbnail->folder) rowsWhenAdded.push_back(thumbnail->rowIndex);
    }
    EXPECT_EQ(rowsWhenAdded, expected.drawingRowsWhenAdded);
    for (int row = 0; row < list.GetCount(); ++row) EXPECT_EQ(list.GetItemData(row), row < 9 ? 0u : 1u) << row;
}

}  // namespace
