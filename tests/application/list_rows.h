#pragma once
// The texts of a list box's rows, top to bottom.
#include <string>
#include <vector>
#include "ui/listctrls.h"

inline std::vector<std::string> listRows(const CListBox& list) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetCount(); ++row) {
        CString text;
        list.GetText(row, text);
        texts.emplace_back(text);
    }
    return texts;
}
