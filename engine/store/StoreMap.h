// The in-memory table shared by both stores: what a key holds right now.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace eng {

// int for integer keys, std::string for text keys.
using StoreValue = std::variant<int, std::string>;

// Maps each key to one variant, so a key has a single kind at a time and a lookup of the other
// kind falls back to the default. The stores read through GetInt and GetString, while Find exposes
// the raw value to code that must tell the kinds apart.
class StoreMap {
  public:
    int GetInt(const std::string& key, int defaultValue) const {
        auto it = values.find(key);
        if (it == values.end()) {
            return defaultValue;
        }
        const int* v = std::get_if<int>(&it->second);
        return v ? *v : defaultValue;
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) const {
        auto it = values.find(key);
        if (it == values.end()) {
            return defaultValue;
        }
        const std::string* v = std::get_if<std::string>(&it->second);
        return v ? *v : defaultValue;
    }
    bool Has(const std::string& key) const { return values.count(key) != 0; }
    // Null means the key is absent, which the SQLite store's Flush takes as a deletion. The
    // pointer holds until the key is erased or the map cleared.
    const StoreValue* Find(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
    void Set(const std::string& key, StoreValue value) { values.insert_or_assign(key, std::move(value)); }
    void Erase(const std::string& key) { values.erase(key); }
    void Clear() { values.clear(); }

  private:
    std::map<std::string, StoreValue> values;
};

} // namespace eng
