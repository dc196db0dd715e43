#pragma once

#include "platform/report/prepareditem.h"

#include <QList>
#include <QPageLayout>
#include <vector>

class QPainter;

// A report laid out in pages, ready for the screen, a printer or a PDF.
struct TPreparedReport {
    // Paints page `index` (0 for the first) on a painter whose origin is the paper's corner.
    void PaintPage(QPainter& painter, int index) const;
    int pageCount() const { return int(pages.size()); }

    QPageLayout page;
    std::vector<QList<TPreparedItem>> pages;
};
