#pragma once

class QTableView;

// The grid's column chooser: a right click on the titles lists every column, hidden ones too,
// each with a tick that shows or hides it. Columns without a title go by their action text or
// field name.
void PermitirEscolherColunas(QTableView* grade);
