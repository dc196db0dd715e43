#pragma once

class QLabel;
class QWidget;

// A page header: the working date in large type across the page.
QLabel* CabecalhoDePagina(const char* name, QWidget* parent);
