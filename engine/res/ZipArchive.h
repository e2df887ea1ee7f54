// Reading zip archives: the list of entries and each entry's bytes, block by block or whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// An archive opened read-only. Entry names are the archive's raw names (slash-separated, as
// stored, never checked or cleaned here: a caller that turns them into paths must vet them). Every
// failing call says so in its answer (nullptr, false or -1) and leaves a message in `error`.
class ZipArchive {
    struct Handle;
    struct Key {
        explicit Key() = default;
    };

  public:
    // Reads one entry in pieces; Read answers the bytes read, 0 at the end, -1 on error.
    class EntryReader {
        struct File;
        struct Key {
            explicit Key() = default;
        };

      public:
        EntryReader(Key, std::unique_ptr<File> file);
        ~EntryReader();
        EntryReader(const EntryReader&) = delete;
        EntryReader& operator=(const EntryReader&) = delete;
        std::int64_t Read(void* buffer, std::size_t size, std::string& error);

      private:
        friend class ZipArchive;
        std::unique_ptr<File> file;
    };

    // nullptr with a message when the file is missing or is not a zip archive.
    static std::unique_ptr<ZipArchive> Open(const std::filesystem::path& path, std::string& error);
    ZipArchive(Key, std::unique_ptr<Handle> handle);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    std::size_t EntryCount() const;
    std::string EntryName(std::size_t index) const;
    std::unique_ptr<EntryReader> OpenEntry(std::size_t index, std::string& error);
    bool ReadEntry(std::size_t index, std::vector<std::uint8_t>& bytes, std::string& error);

  private:
    std::unique_ptr<Handle> handle;
};

} // namespace eng
