#pragma once

#include "platform/report/reportcomponent.h"
#include "platform/report/reportexpression.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QStringList>

// One object of a band: a text, a line, a rectangle or a picture.
struct TReportObject : TReportComponent {
    enum class Kind { Text, Line, Rectangle, Image };

    // Splits a text's content into its literal parts and its "[...]" expressions; "[[" and "]]"
    // stand for one bracket of the text. False when a "[" has no "]" or an expression breaks
    // the rules.
    bool SetText(const QString& content);
    // The content with every expression worked out.
    QString Evaluate(const TReportExpression::Resolver& resolve) const;

    Kind kind = Kind::Text;
    // Text.
    QStringList literals; // literals[i] stands before expressions[i]; one more than them
    QList<TReportExpression> expressions;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    Qt::Edges frame;
    bool stretch = false; // grows with its text and may continue on the next page
    // Line and rectangle.
    qreal thickness = 0.2;
    // Image.
    QImage image;
};
