#include "attedit/AttributeRows.h"
#include "db/entities/attribute.h"
#include "db/entities/blockref.h"
#include "db/core/objectiterator.h"
#include "frame/ResourceString.h"
#include "res/resource.h"

void insertAttributeColumns(CListCtrl& list) {
    CRect window;
    list.GetWindowRect(&window);
    list.InsertColumn(0, loadResourceString(IDS_COLUMN_DESCRIPTION), LVCFMT_LEFT, 100);
    list.InsertColumn(1, loadResourceString(IDS_COLUMN_DATA), LVCFMT_LEFT, window.Width() - 104);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES);
}

void writePlainAttributeRows(AcDbBlockReference* reference, CListCtrl& list) {
    const int rows = list.GetItemCount();
    AcDbObjectIterator* it = reference->attributeIterator();
    int row = 0;
    for (; it && !it->done() && row < rows; it->step()) {
        AcDbAttribute* attribute = nullptr;
        if (acdbOpenObject(attribute, it->objectId(), AcDb::kForWrite) != Acad::eOk) continue;
        if (!attribute->isConstant()) attribute->setTextString(list.GetItemText(row++, 1));
        attribute->close();
    }
    delete it;
}
