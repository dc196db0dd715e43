#include "platform/report/preparedreport.h"

#include <QPainter>

void TPreparedReport::PaintPage(QPainter& painter, int index) const {
    if (index < 0 || index >= pageCount())
        return;
    for (const TPreparedItem& item : pages.at(index))
        item.Paint(painter);
}
