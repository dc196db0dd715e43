#pragma once

#include <QString>

class QTabWidget;
class QWidget;

// A page added to a tab widget under `titulo`, named `nome` (null leaves it unnamed), for the
// caller to lay out.
QWidget* NovaAba(QTabWidget* paginas, const char* nome, const QString& titulo);
