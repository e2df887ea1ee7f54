// Extraction of the backdrop archive.
#include "game/util/UnZipFloClass.h"

#include "engine/res/ZipArchive.h"
#include "game/util/MyLog.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace game {
namespace {

// Copies an archive's files into one folder, taking the entries in index order. Each name is cut
// to its last part, then skipped, refused or opened, and the contents pass through a fixed block
// to the output file. Failures to open, read or write end the run at once and reach the caller as
// the returned text, while a refused name is only logged and the loop goes on.
constexpr std::size_t BLOCK_SIZE = 2048;
const char* const MODULE = "unzip";

std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n\f\v";
    std::size_t first = s.find_first_not_of(blanks);
    // A string of blanks alone has no first character to keep, and substr would throw if given
    // npos as its start.
    if (first == std::string::npos) {
        return "";
    }
    // For "  BG.zip" followed by a newline, first is 2 and the last kept character is at 7, so the
    // length is 7 - 2 + 1 = 6.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string Failure(const std::string& message) {
    return "1; " + message;
}

} // namespace

bool UnZipFloClass::IsSafeFileName(const std::string& fileName) {
    if (fileName.empty() || fileName == "." || fileName == "..") {
        return false;
    }
    if (fileName.find_first_of("/\\") != std::string::npos) {
        return false;
    }
    // "C:evil" names a drive-relative path on some systems; no backdrop is called like that.
    if (fileName.size() >= 2 && std::isalpha(static_cast<unsigned char>(fileName[0])) && fileName[1] == ':') {
        return false;
    }
    std::filesystem::path p(fileName);
    return !p.is_absolute() && !p.has_root_path() && !p.has_parent_path();
}

std::string UnZipFloClass::unZipFile(const std::string& TargetFile, const std::string& fileDir) {
    namespace fs = std::filesystem;
    std::string error;
    auto archive = eng::ZipArchive::Open(Trim(TargetFile), error);
    if (!archive) {
        return Failure(error);
    }
    for (std::size_t i = 0; i < archive->EntryCount(); ++i) {
        const std::string entryName = archive->EntryName(i);
        // "a/b/c.png" splits into "a/b" and "c.png", and "a/b/" leaves an empty file name, which
        // marks a folder. As only the last part is used, "a/x.png" and "b/x.png" go to the same
        // file and the later entry wins.
        const std::size_t slash = entryName.rfind('/');
        const std::string directoryName = slash == std::string::npos ? "" : entryName.substr(0, slash);
        const std::string fileName = slash == std::string::npos ? entryName : entryName.substr(slash + 1);

        std::error_code ec;
        // The folder is made on demand by an entry, so an archive with no entries creates none.
        if (!fs::exists(fileDir, ec) && directoryName.find("_MACOSX") == std::string::npos &&
            fileDir.find("_MACOSX") == std::string::npos) {
            fs::create_directories(fileDir, ec);
            if (ec) {
                return Failure("Could not create '" + fileDir + "': " + ec.message());
            }
        }

        if (fileName.empty()) {
            if (entryName.empty()) {
                MyLog::LogWarning(MODULE, "skipped an entry without a name");
            }
            continue; // a folder
        }
        // Matches anywhere in the name, not just at its end: "a.meta.png" is skipped too.
        if (fileName.find(".meta") != std::string::npos) {
            continue;
        }
        if (!IsSafeFileName(fileName)) {
            MyLog::LogWarning(MODULE, "skipped entry '" + entryName + "': its name leaves the target folder");
            continue;
        }

        auto reader = archive->OpenEntry(i, error);
        if (!reader) {
            return Failure(error);
        }
        const fs::path outPath = fs::path(fileDir) / fileName;
        // A link left in the folder would carry the write elsewhere; replace the link, not its target.
        if (fs::is_symlink(fs::symlink_status(outPath, ec))) {
            fs::remove(outPath, ec);
        }
        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        if (!out) {
            return Failure("Could not write '" + outPath.string() + "': " + std::strerror(errno));
        }
        char block[BLOCK_SIZE];
        for (;;) {
            // A negative count is an error, zero is the end of the entry, and otherwise only n
            // bytes of the block are valid. With full reads, 5000 bytes arrive as 2048, 2048 and
            // 904.
            std::int64_t n = reader->Read(block, sizeof block, error);
            if (n < 0) {
                return Failure(error);
            }
            if (n == 0) {
                break;
            }
            if (!out.write(block, static_cast<std::streamsize>(n))) {
                return Failure("Could not write '" + outPath.string() + "': " + std::strerror(errno));
            }
        }
    }
    return SUCCESS;
}

} // namespace game
