#pragma once

#include <QDateTime>
#include <QString>

class QLabel;
class QWidget;

// A window's footer line that says its last save was stored, instead of a message box (a refusal
// keeps its box): "Gravado às 06:07", or with what was stored, "Gravado às 06:07: Tampão ocular
// estéril", for a row the list may show on another page. The time is `quando` on the clinic's
// clock; stored text shows as plain text.
QLabel* NovaLinhaGravadoAs(QWidget* parent, const char* nome);
void GravadoAs(QLabel* linha, const QDateTime& quando, const QString& oQue = {});
