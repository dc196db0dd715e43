#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>

class QPainter;

// Pages are laid out in millimetres; devices count dots an inch.
inline constexpr qreal mmPerInch = 25.4;

// One thing drawn on a prepared page, placed in millimetres from the paper's top-left corner.
// A text keeps the lines it was broken into, so every device prints the same lines and a
// text can be cut between two lines at a page break.
struct TPreparedItem {
    enum class Kind { Text, Line, Rectangle, Image };

    // Breaks `text` into lines that fit the item's width, in its font; returns the height the
    // lines take.
    qreal LayOut(const QString& text);
    // Draws on a painter whose origin is the paper's corner, in the device's own resolution.
    void Paint(QPainter& painter) const;

    Kind kind = Kind::Text;
    QRectF rect;
    // Text.
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    Qt::Edges frame;
    QStringList lines;
    QList<qreal> lineTops; // from the item's top
    QList<qreal> lineHeights;
    // What the layout gave up, for whoever checks a template: lines of a fixed box left out
    // below it, a word wider than the box broken across two lines.
    bool linesLeftOut = false;
    bool wordBroken = false;
    // Printed by a master data or detail band: a row of the report, not a heading or a total.
    bool row = false;
    // Line and rectangle.
    qreal thickness = 0.2;
    // Image.
    QImage image;
};
