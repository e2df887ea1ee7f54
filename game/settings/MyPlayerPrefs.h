// A thin static layer over the key-value store, with booleans kept as the integers 1 and 0.
#pragma once

#include <string>

namespace eng {
class KeyValueStore;
}

namespace game {

// Reads and writes the running engine's store. Set* leave the change pending; Save* flush it at
// once. GetBool is true only for a stored 1, so any other integer (2, say) reads as false. Without
// a running engine or store every read yields its default and every write is dropped with a log
// line, so no caller has to guard against start-up order.
class MyPlayerPrefs {
  public:
    MyPlayerPrefs() = delete;

    static int GetInt(const std::string& key, int defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool GetBool(const std::string& key, bool defaultValue = false);

    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static void SetBool(const std::string& key, bool value);

    static void SaveInt(const std::string& key, int value);
    static void SaveString(const std::string& key, const std::string& value);
    static void SaveBool(const std::string& key, bool value);

    static void Save();
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    // The store of the running engine, or nullptr when there is none yet.
    static eng::KeyValueStore* Store();
};

} // namespace game
