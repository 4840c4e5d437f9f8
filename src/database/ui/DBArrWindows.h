// Opening the arrangement file of a database entry: used by the database editor and the find.
#pragma once

#include <string>

namespace kelvora {

class ArrWindowBase;
class frmArrU;
class frmMain;

// The window of a user arrangement file whose path (without ".arr", any letter case of the
// file's real name) is base, or nullptr.
ArrWindowBase* ArrWindowOfFile(const frmMain& main, const std::string& base);

// Reads dir/name.arr (the file's real name when only the letter case differs) and shows a user
// arrangement window on it in the lowest free arrangement slot. findIndex >= 0 selects that
// arrangement and sends it once the window has loaded. The file is not entered into the
// database. nullptr when no slot is free or the file cannot be read (the notice is shown).
frmArrU* OpenDatabaseArrFile(frmMain& main, const std::string& dir, const std::string& name, int findIndex);

} // namespace kelvora
