#pragma once
// The framework's file-name and folder helpers. Paths are narrow texts in
// which "\\" and "/" both separate; results keep the caller's separators
// unless said otherwise.

#include <string>

namespace Kiln {

// The part after the last separator (the whole path when there is none);
// withoutExtension also cuts from the last '.' of that part.
std::string FileNameOf(const std::string& path);
std::string FileNameOf(const std::string& path, bool withoutExtension);
// The part before the last separator, with it when keepSeparator is set;
// empty when there is no separator.
std::string FolderOf(const std::string& path, bool keepSeparator);
// One trailing separator removed.
std::string WithoutTrailingSeparator(const std::string& path);
// Leading and trailing blanks, tabs and line ends removed.
std::string Trimmed(const std::string& text);

// `path` taken relative to `base`: "." is dropped, ".." climbs out of the
// base's last folder, a leading separator goes to the base's root (keeping
// its drive). A path with a drive ("d:...") comes back unchanged. The result's
// separator is "\\" when either text holds one, else "/".
std::string ResolvePath(const std::string& path, const std::string& base);

// The current folder (at most 255 characters; empty when it is longer).
std::string CurrentFolder();
// Creates every folder along the path; failures are ignored.
void MakeFolders(const std::string& path);
// Deletes everything below the folder, then the folder; false when anything
// could not be deleted. Links are removed, never followed.
bool DeleteFolderTree(const std::string& path);

// The application-data folder, empty until UseAppDataFolder set it; it always
// ends with a separator once set.
std::string AppDataFolderPath();
// Takes effect only on systems that have a per-user application-data folder
// (major version above 5).
void UseAppDataFolder(const std::string& path);

// The symbolic name of a result code ("D3DERR_DEVICELOST"), or its value in
// hexadecimal when the code is not known.
std::string ResultCodeText(long resultCode);

} // namespace Kiln
