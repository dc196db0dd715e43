#pragma once

#include <QRectF>
#include <QString>

// What a program may reach in a loaded template by name (TReport::FindObject): a band or an
// object, to hide it or move it before the report is prepared. Sizes are in millimetres; an
// object's place counts from its band's top-left corner, a band uses only its height.
struct TReportComponent {
    virtual ~TReportComponent() = default;
    QString name;
    bool visible = true;
    QRectF rect;
    int line = 0; // its line in the template file, for the messages
};
