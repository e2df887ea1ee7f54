// The key-value store: everything the game remembers between runs, as integers and texts under text keys.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace eng {

// 32-bit integers and texts under text keys. Writes are visible at once but stay pending until Flush().
//
// A key holds either an integer or a text; the last Set wins and may change the kind. Reading a key
// of the other kind, or an absent key, yields the default. Keys and texts are byte strings (UTF-8 by
// convention) and are stored exactly as given.
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Commits every pending change in one transaction; false (and a log line) when the commit failed,
    // in which case the pending changes are kept for the next Flush.
    virtual bool Flush() = 0;
    // Moves what is flushed into the main file, where a store keeps a separate log; true when done.
    virtual bool Checkpoint() { return true; }
    // Why the store cannot write its file (as the last open or flush found), or empty while it can.
    virtual std::string WriteProblem() const { return {}; }
};

enum class StoreAccess { readWrite, readOnly };

// Opens (or creates) the store file, creating missing parent folders, and reads it wholly into memory.
// A file that is not a readable store database, or a folder standing in its place, is moved aside
// (renamed to "<file>.corrupt-<unix seconds>", kept, never deleted), logged, and a fresh store is
// created. A file that can be read but not written (a read-only file or folder, a full disk) is
// read and the store says why in WriteProblem; its changes stay pending, and every Flush tries to
// open the file for writing again. StoreAccess::readOnly reads the file and never writes it.
// Destroying the store flushes what is still pending and checkpoints, as a normal quit should;
// only a crash loses unflushed writes.
std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::filesystem::path& file,
                                               StoreAccess access = StoreAccess::readWrite);

// A store that lives only as long as the object (tests). Flush always succeeds.
std::unique_ptr<KeyValueStore> MakeMemoryStore();

} // namespace eng
