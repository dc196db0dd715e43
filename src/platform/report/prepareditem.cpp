#include "platform/report/prepareditem.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

namespace {

// Blank kept between a text and the sides of its box.
constexpr qreal textPadding = 0.5;
constexpr qreal frameWidth = 0.2;

// Lines are measured on a fine grid, so that the breaks hardly depend on hinting and every
// device (screen, printer, PDF) gets the same lines.
constexpr int layoutDpi = 1200;

QPaintDevice* layoutDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMetre = qRound(layoutDpi / mmPerInch * 1000);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

} // namespace

qreal TPreparedItem::LayOut(const QString& text) {
    lines.clear();
    lineTops.clear();
    lineHeights.clear();
    QString flow = text;
    flow.remove(u'\r').replace(u'\n', QChar::LineSeparator);
    const qreal toMm = mmPerInch / layoutDpi;
    const qreal width = std::max<qreal>(rect.width() - 2 * textPadding, 0) / toMm;
    QTextLayout layout(flow, font, layoutDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    wordBroken = false;
    const auto letra = [&flow](qsizetype i) {
        return i >= 0 && i < flow.size() && flow.at(i).isLetterOrNumber();
    };
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        const qsizetype fim = line.textStart() + line.textLength();
        if (fim < flow.size() && letra(fim - 1) && letra(fim))
            wordBroken = true;
        QString part = flow.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        lines.append(part.trimmed());
        lineTops.append(y * toMm);
        lineHeights.append(line.height() * toMm);
        y += line.height();
    }
    layout.endLayout();
    return y * toMm;
}

void TPreparedItem::Paint(QPainter& painter) const {
    const qreal sx = painter.device()->logicalDpiX() / mmPerInch;
    const qreal sy = painter.device()->logicalDpiY() / mmPerInch;
    auto px = [sx, sy](const QRectF& mm) {
        return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy);
    };
    auto pen = [sx](qreal widthMm) {
        QPen p(Qt::black);
        p.setWidthF(widthMm * sx);
        return p;
    };
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::Text: {
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRectF line(rect.left() + textPadding, rect.top() + lineTops.at(i),
                              rect.width() - 2 * textPadding, lineHeights.at(i));
            painter.drawText(px(line),
                             int(alignment | Qt::AlignTop) | Qt::TextDontClip | Qt::TextSingleLine,
                             lines.at(i));
        }
        if (frame) {
            const QRectF box = px(rect);
            painter.setPen(pen(frameWidth));
            if (frame & Qt::LeftEdge)
                painter.drawLine(box.topLeft(), box.bottomLeft());
            if (frame & Qt::TopEdge)
                painter.drawLine(box.topLeft(), box.topRight());
            if (frame & Qt::RightEdge)
                painter.drawLine(box.topRight(), box.bottomRight());
            if (frame & Qt::BottomEdge)
                painter.drawLine(box.bottomLeft(), box.bottomRight());
        }
        break;
    }
    case Kind::Line:
        painter.setPen(pen(thickness));
        painter.drawLine(px(rect).topLeft(), px(rect).bottomRight());
        break;
    case Kind::Rectangle:
        painter.setPen(pen(thickness));
        painter.drawRect(px(rect));
        break;
    case Kind::Image: {
        // The whole picture, as large as the box allows, centred in it.
        const QRectF box = px(rect);
        QSizeF size = image.size();
        size.scale(box.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(box.center());
        painter.drawImage(target, image);
        break;
    }
    }
}
