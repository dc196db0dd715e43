#pragma once

class QComboBox;
class QWidget;
class TCirurgiasDoDia;

// A room filter box of the surgery pages: an empty first item (all rooms), then the rooms. A
// change reaches the day's surgeries, and the box follows a change made on the other page, so
// that both always show the room the list is filtered by.
QComboBox* CaixaDeSalas(const char* nome, TCirurgiasDoDia* cirurgias, QWidget* parent);
