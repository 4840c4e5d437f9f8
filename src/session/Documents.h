// Opening documents: path helpers, window slots and the recent-files list.
#pragma once

#include <array>
#include <string>

#include "base/FileIo.h"
#include "base/WindowKind.h"

namespace kelvora {

struct Registry;
struct SettingsData;


// name without a final ".pcg" / ".pcc" (any letter case).
std::string StripProgramExtension(const std::string& name);

// Lowest free slot 1..16 (inUse[0] is slot 1), 0 when all are used.
int FreeSlot(const std::array<bool, 16>& inUse);
int FreeArrSlot(const Registry& reg);
int FreePcgSlot(const Registry& reg);

// True when a slot record of that kind has its open flag = 1 and its path equals path
// (arrangement slot paths carry no extension).
bool IsArrFileOpen(const SettingsData& data, const std::string& path);
bool IsPcgFileOpen(const SettingsData& data, const std::string& path);

// The window of a chosen file by its last three characters in capitals: KindArrUser "ARR",
// KindPcgUser "PCG"/"PCC", KindNone other.
WindowKind OpenedFileKind(const std::string& path);
// The window of a recent entry by its last four characters in lower case: KindArrUser ".arr",
// KindPcgUser ".pcg"/".pcc", KindNone other.
WindowKind RecentFileKind(const std::string& path);
// A file named on the command line: RecentFileKind's kinds, kSyxFileKind for ".syx" in any
// letter case, KindNone other.
inline constexpr int kSyxFileKind = 20;
int CommandLineFileKind(const std::string& path);

// Initial folder of the open dialog for a kind (1..3 arrangements, else programs/all files).
std::string OpenDialogFolder(int kind, const SettingsData& data);

using RecentList = std::array<std::string, 8>;

// Enters path in the first empty entry; when the list is full, entries move down one
// (entry 7 dropped) and path goes to entry 0. No duplicate check. Returns the entry used.
int AddRecentFile(RecentList& recent, const std::string& path);

// Menu caption of entry i: "&" + (i + 1) + two spaces + the path, long paths shortened.
std::string RecentCaption(const RecentList& recent, int i);

} // namespace kelvora
