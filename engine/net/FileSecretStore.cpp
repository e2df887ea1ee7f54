// Secrets in files only the user can read, each replaced whole.
#include "engine/core/Log.h"
#include "engine/net/SecretStore.h"
#include "engine/net/Url.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace fs = std::filesystem;

namespace {
// Keeps each secret in a file of its own inside one folder, with modes that shut out everyone but
// the owner. Put writes a temporary file and renames it over the target, so a reader finds the old
// value or the new one, never a half-written mix. Put and Get both go through MakeFolder first,
// which creates the folder or tightens its mode.
constexpr mode_t FOLDER_MODE = 0700;
constexpr mode_t FILE_MODE = 0600;
// Checked against the file's size in Get before a byte is read: 1 << 20 = 1048576 bytes still
// passes, one more is refused.
constexpr std::size_t MAX_SECRET_BYTES = 1 << 20;

// One file per name; the name is percent-encoded so that no name can reach outside the folder.
class FileSecretStore final : public SecretStore {
  public:
    explicit FileSecretStore(fs::path f) : folder(std::move(f)) {}

    bool Put(const std::string& name, const std::string& secret) override {
        if (name.empty()) {
            // No system call has failed at this point, so errno is set by hand to give Failed a
            // reason to print.
            errno = EINVAL;
            return Failed("cannot keep", name);
        }
        if (!MakeFolder()) {
            return Failed("cannot keep", name);
        }
        // The temporary file sits in the same folder because rename replaces atomically only
        // within one file system. mkstemp overwrites the X's in place, so temp holds the real name
        // afterwards.
        std::string temp = (folder / ".new-XXXXXX").string();
        int fd = ::mkstemp(temp.data()); // made 0600
        if (fd < 0) {
            return Failed("cannot keep", name);
        }
        // The data is synced before the rename; otherwise a power cut could leave the final name
        // pointing at contents that never reached the disk.
        bool ok = ::fchmod(fd, FILE_MODE) == 0 && WriteAll(fd, secret) && ::fsync(fd) == 0;
        // close stands first in the condition so that the descriptor is released even when writing
        // failed, and its own error still counts.
        ok = ::close(fd) == 0 && ok;
        if (!ok || ::rename(temp.c_str(), FileOf(name).c_str()) != 0) {
            ::unlink(temp.c_str());
            return Failed("cannot keep", name);
        }
        SyncFolder();
        return true;
    }

    std::optional<std::string> Get(const std::string& name) override {
        if (name.empty()) {
            return std::nullopt;
        }
        MakeFolder(); // a folder left readable by others is closed again on the way
        // O_NOFOLLOW makes the open fail when the secret's name is a symbolic link, instead of
        // reading whatever it points to.
        int fd = ::open(FileOf(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // A secret that was never stored is an ordinary answer and stays out of the log.
            if (errno != ENOENT) {
                Failed("cannot read", name);
            }
            return std::nullopt;
        }
        struct stat st {};
        std::optional<std::string> out;
        // The checks use the open descriptor, not the name, so the file examined is the one read
        // even if a Put replaces it meanwhile.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            static_cast<std::size_t>(st.st_size) <= MAX_SECRET_BYTES) {
            if ((st.st_mode & 0777) != FILE_MODE) {
                ::fchmod(fd, FILE_MODE);
            }
            out = ReadAll(fd);
        }
        ::close(fd);
        if (!out) {
            Failed("cannot read", name);
        }
        return out;
    }

    bool Remove(const std::string& name) override {
        if (name.empty()) {
            return true;
        }
        // A file that is already gone counts as removed, so removing twice succeeds both times.
        if (::unlink(FileOf(name).c_str()) != 0 && errno != ENOENT) {
            return Failed("cannot remove", name);
        }
        SyncFolder();
        return true;
    }

    std::string Where() const override { return "files in " + folder.string(); }

  private:
    fs::path FileOf(const std::string& name) const { return folder / (UrlEncode(name) + ".secret"); }

    // The folder, made when missing and closed to others when it is not already.
    bool MakeFolder() const {
        std::error_code ec;
        // The error code is not looked at because the lstat below judges the outcome. lstat,
        // unlike stat, reports a link as a link, so a link in the folder's place is refused.
        fs::create_directories(folder, ec);
        struct stat st {};
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            return false;
        }
        if ((st.st_mode & 0777) != FOLDER_MODE && ::chmod(folder.c_str(), FOLDER_MODE) != 0) {
            return false;
        }
        return true;
    }

    // The rename lives in the folder's entry: syncing the folder makes it last through a power cut.
    void SyncFolder() const {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    static bool WriteAll(int fd, const std::string& data) {
        std::size_t done = 0;
        // write may take fewer bytes than offered: if 4 of 10 go out, the next round offers the 6
        // from offset 4. An empty secret skips the loop and succeeds.
        while (done < data.size()) {
            ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // An empty file gives an empty string, while a read error gives nullopt and discards what was
    // read so far.
    static std::optional<std::string> ReadAll(int fd) {
        std::string out;
        char buffer[4096];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return std::nullopt;
            }
            if (n == 0) {
                return out;
            }
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Logs by the name only, never the value.
    bool Failed(const char* what, const std::string& name) const {
        LogWarning(std::string("Secrets: ") + what + " '" + name + "' in " + folder.string() + ": " +
                   (errno ? std::strerror(errno) : "failed"));
        // The constant false lets callers log and fail in one return statement.
        return false;
    }

    fs::path folder;
};
} // namespace

std::unique_ptr<SecretStore> MakeFileSecretStore(const fs::path& folder) {
    return std::make_unique<FileSecretStore>(folder);
}

} // namespace eng
