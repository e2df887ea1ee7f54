// The localisation table: the text of each key in each language the game ships.
//
// The table is one CSV text: a header "key,English,French,..." naming the languages, then one row
// per key. Standard CSV: fields in double quotes may hold commas, line breaks and "" for a quote;
// LF or CRLF line ends; an optional UTF-8 byte-order mark. A quote inside an unquoted field is kept
// as a plain character. Line breaks inside quoted fields read as LF.
//
// Rows are forgiving, the header is not: a row shorter than the header has its missing cells read
// as empty (editors drop trailing empty cells); a row with more non-empty fields than the header is
// logged and skipped; a row without a key is skipped; of two rows with the same key the later wins,
// with a log line. A header that does not start with "key", names no language, or names one twice,
// and text that is not CSV (an unterminated quote, text after a closing quote) fail the load.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Localization {
  public:
    // Replaces the table. On failure returns false with "line N: message" in error and keeps the
    // table and language it had. The current language is kept when the new table knows it, and is
    // the first language otherwise.
    bool Load(std::string_view csvText, std::string* error);

    // The languages of the header, in column order.
    const std::vector<std::string>& KnownLanguages() const { return languages; }
    // False, changing nothing, when the table has no such language.
    bool SetLanguage(std::string_view language);
    // Empty until a table is loaded.
    const std::string& CurrentLanguage() const { return currentLanguage; }

    // The text of key in the current language; the first language's text when that cell is empty;
    // the key itself when the table has no such key (logged once per key).
    std::string Get(std::string_view key) const;
    // The same in a given language (the first language when the table does not know it).
    std::string Get(std::string_view key, std::string_view language) const;
    bool HasKey(std::string_view key) const { return texts.find(key) != texts.end(); }

  private:
    std::string Lookup(std::string_view key, size_t column) const;

    std::vector<std::string> languages;
    // Each key's texts, one per language, in the order of languages.
    std::map<std::string, std::vector<std::string>, std::less<>> texts;
    std::string currentLanguage;
    size_t currentColumn = 0;
    mutable std::set<std::string, std::less<>> missingLogged;
};

} // namespace eng
