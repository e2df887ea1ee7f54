// Extraction of the backdrop archive into one flat folder.
#pragma once

#include <string>

namespace game {

// unZipFile writes every file of the archive directly into the target folder under the last part
// of its name (folders inside the archive are not recreated), replacing files of the same name.
// Folder entries and names containing ".meta" are skipped. So are names that could reach outside
// the folder or that another system would split differently ("..", ".", a backslash, a drive
// prefix): those are logged. Returns "0" when every entry was handled; on the first error it stops
// and returns "1; " followed by the message, and the files written before stay.
class UnZipFloClass {
  public:
    static constexpr const char* SUCCESS = "0";

    std::string unZipFile(const std::string& TargetFile, const std::string& fileDir);

    // Whether a file name (the last part of an entry's name) stays inside the folder it is joined to.
    static bool IsSafeFileName(const std::string& fileName);
};

} // namespace game
