#pragma once

class QWidget;

// Empties the input boxes that belong to the window `Owner`: line edits are cleared (typed
// date boxes included), combo boxes get empty text and decimal number boxes the value 0. Memos,
// check boxes, whole-number boxes (no decimals) and date or time pickers keep their values.
//
// A box belongs to the window when it sits in the window's own containers (plain widgets,
// frames, group boxes, tab and stacked pages, splitters, scroll areas), however deep. The
// insides of a composite control (the line edit of a combo or spin box, a grid's cell editor)
// and the boxes of a component with a class of its own (a frame built by another module) are
// theirs, not the window's, and are left alone.
void ClearEdits(QWidget* Owner);
