#pragma once

#include <QString>

namespace createlocaldatabase {
// The folder of the local price-table file: the working directory with a trailing separator,
// set by CreateLocalDataBase; ResetRunState() empties it.
extern QString AppDir;
} // namespace createlocaldatabase

// The local file's name inside AppDir.
inline constexpr char NomeDoBancoLocal[] = "localDB.db3";

// Points DM's connection at AppDir + "localDB.db3" and runs the create statements of the plans,
// their price tables and the procedures, and of the procedures' indexes (each only if missing),
// so every start finds them all. A file from before the rows' versions gains the column (its
// procedures are dropped, for the next update to copy whole), and one without the procedures'
// counts gains them, counted. True when the file did not exist before. A failed statement throws
// std::runtime_error with the database library's message.
bool CreateLocalDataBase();

// AppDir + "localDB.db3": where every copy writes.
QString CaminhoDoBancoLocal();
