// Zip archives read through libzip.
#include "engine/res/ZipArchive.h"

#include <zip.h>

namespace eng {

// Wraps libzip's archive and entry handles in owning structs, so that dropping a ZipArchive or an
// EntryReader closes what it holds. Open makes the archive, OpenEntry makes a reader from it by
// index, and ReadEntry drives such a reader to the end. A reader does not keep its archive alive,
// so it is to be used while the archive still exists.
struct ZipArchive::Handle {
    zip_t* zip = nullptr;
    ~Handle() {
        if (zip) {
            zip_discard(zip); // read-only: nothing to write back
        }
    }
};

struct ZipArchive::EntryReader::File {
    zip_file_t* file = nullptr;
    ~File() {
        if (file) {
            zip_fclose(file);
        }
    }
};

ZipArchive::EntryReader::EntryReader(Key, std::unique_ptr<File> f) : file(std::move(f)) {}
ZipArchive::EntryReader::~EntryReader() = default;

std::int64_t ZipArchive::EntryReader::Read(void* buffer, std::size_t size, std::string& error) {
    zip_int64_t n = zip_fread(file->file, buffer, size);
    if (n < 0) {
        error = zip_file_strerror(file->file);
        return -1;
    }
    return n;
}

ZipArchive::ZipArchive(Key, std::unique_ptr<Handle> h) : handle(std::move(h)) {}
ZipArchive::~ZipArchive() = default;

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::filesystem::path& path, std::string& error) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!zip) {
        // A failed open leaves no archive to ask for its message, so the text is built from the
        // bare code, and copied into the string before the error is released.
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = "Could not open archive '" + path.string() + "': " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return nullptr;
    }
    auto h = std::make_unique<Handle>();
    h->zip = zip;
    // make_unique needs a public constructor; the private Key type keeps outside code from naming
    // the argument.
    return std::make_unique<ZipArchive>(Key{}, std::move(h));
}

std::size_t ZipArchive::EntryCount() const {
    zip_int64_t n = zip_get_num_entries(handle->zip, 0);
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

std::string ZipArchive::EntryName(std::size_t index) const {
    const char* name = zip_get_name(handle->zip, index, ZIP_FL_ENC_GUESS);
    // An empty answer can mean a failed lookup as well as an empty name.
    return name ? std::string(name) : std::string();
}

std::unique_ptr<ZipArchive::EntryReader> ZipArchive::OpenEntry(std::size_t index, std::string& error) {
    zip_file_t* f = zip_fopen_index(handle->zip, index, 0);
    if (!f) {
        error = zip_strerror(handle->zip);
        return nullptr;
    }
    auto file = std::make_unique<EntryReader::File>();
    file->file = f;
    return std::make_unique<EntryReader>(EntryReader::Key{}, std::move(file));
}

bool ZipArchive::ReadEntry(std::size_t index, std::vector<std::uint8_t>& bytes, std::string& error) {
    auto reader = OpenEntry(index, error);
    if (!reader) {
        return false;
    }
    // Cleared after the entry opens: a failed open leaves the caller's bytes untouched, while a
    // later read error leaves the part read so far.
    bytes.clear();
    std::uint8_t block[4096];
    for (;;) {
        std::int64_t n = reader->Read(block, sizeof block, error);
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        // Adds the n bytes read, not the whole block: with full reads, 10000 bytes arrive as 4096,
        // 4096 and 1808, then 0 ends the loop.
        bytes.insert(bytes.end(), block, block + n);
    }
}

} // namespace eng
