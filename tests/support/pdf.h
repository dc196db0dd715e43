#pragma once

#include <QString>

// A PDF as poppler's tools read it: the text of pages first..last (0: every page), one line of
// text per printed line, and the page count.
QString PdfText(const QString& path, int firstPage = 0, int lastPage = 0);
int PdfPageCount(const QString& path);
