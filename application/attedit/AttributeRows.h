#pragma once
// The attribute editors' list columns and write-back of a plain block reference.
#include "ui/ctrls.h"

class AcDbBlockReference;

// Gives the reference's non-constant attributes, in order, the texts of the list's column 1;
// attributes past the last row keep theirs and one that cannot be opened is skipped.
void writePlainAttributeRows(AcDbBlockReference* reference, CListCtrl& list);

// Columns Description (100 pixels) and Data (the list's window width less 104), with grid lines.
void insertAttributeColumns(CListCtrl& list);
