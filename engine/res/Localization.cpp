// The localisation table and its CSV reader.
#include "engine/res/Localization.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace eng {
namespace {

// Turns CSV text into a table of texts by key and answers lookups from it. ReadCsv splits the text
// into records, and Load checks the first as the header and builds the languages and rows in local
// variables. It moves them into the object only at the end, so a failed load leaves the old table
// in use. SetLanguage turns a language name into a column number, and both Get overloads hand such
// a number to Lookup. That works because Load stores each row with one text per language, in the
// order of languages.
struct CsvRecord {
    size_t line = 0; // where the record starts
    std::vector<std::string> fields;
};

struct CsvError {
    size_t line;
    std::string message;
};

// A from beyond the last field is clamped and gives an empty range, which counts as all empty.
bool AllEmpty(const std::vector<std::string>& fields, size_t from) {
    return std::all_of(fields.begin() + static_cast<std::ptrdiff_t>(std::min(from, fields.size())),
                       fields.end(), [](const std::string& f) { return f.empty(); });
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// Each pass of the inner loop appends one field and consumes the comma or line end after it, so
// every record has at least one field and a blank line becomes a record with one empty field. A
// line end that closes the text starts no further record.
std::optional<CsvError> ReadCsv(std::string_view text, std::vector<CsvRecord>& records) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    size_t i = 0;
    size_t line = 1;
    const size_t n = text.size();
    while (i < n) {
        CsvRecord record;
        record.line = line;
        bool endOfRecord = false;
        while (!endOfRecord) {
            std::string field;
            if (i < n && text[i] == '"') {
                // An unclosed quote swallows the rest of the text, so the error names the line
                // where the field opened, not the last line reached.
                size_t startLine = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        return CsvError{startLine, "quoted field never closed"};
                    }
                    char c = text[i];
                    if (c == '"') {
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
                        ++i;
                        c = '\n';
                    }
                    if (c == '\n') {
                        ++line;
                    }
                    field += c;
                    ++i;
                }
                // Blanks after the closing quote are dropped; a blank before an opening quote
                // instead makes the whole field unquoted, with its quotes kept.
                while (i < n && IsSpaceOrTab(text[i])) {
                    ++i;
                }
                if (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    return CsvError{line, "text after a closing quote"};
                }
            } else {
                size_t start = i;
                while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    ++i;
                }
                field.assign(text.substr(start, i - start));
            }
            record.fields.push_back(std::move(field));
            if (i >= n) {
                endOfRecord = true;
            } else if (text[i] == ',') {
                ++i;
                if (i >= n) {
                    record.fields.emplace_back(); // "a,b," ends in an empty field
                    endOfRecord = true;
                }
            } else {
                // A record ends at LF, CRLF or a lone CR.
                if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') {
                    // Without this step the LF of a CRLF would be read as a further, blank record.
                    ++i;
                }
                ++i;
                ++line;
                endOfRecord = true;
            }
        }
        records.push_back(std::move(record));
    }
    return std::nullopt;
}

} // namespace

bool Localization::Load(std::string_view csvText, std::string* error) {
    auto fail = [&](size_t line, const std::string& message) {
        if (error) {
            *error = "line " + std::to_string(line) + ": " + message;
        }
        return false;
    };
    std::vector<CsvRecord> records;
    if (auto e = ReadCsv(csvText, records)) {
        return fail(e->line, e->message);
    }
    if (records.empty()) {
        return fail(1, "no header");
    }
    std::vector<std::string>& header = records[0].fields;
    if (!EqualsIgnoringCase(TrimSpaces(header[0]), "key")) {
        return fail(1, "the first column must be \"key\"");
    }
    // Spreadsheets like to add empty columns at the end.
    while (header.size() > 1 && TrimSpaces(header.back()).empty()) {
        // Only trailing blanks go: "key,English,," leaves one language, while "key,,French" is
        // refused below for column 2.
        header.pop_back();
    }
    std::vector<std::string> newLanguages;
    std::unordered_set<std::string_view> named; // views into header, which outlives the loop
    for (size_t c = 1; c < header.size(); ++c) {
        std::string name(TrimSpaces(header[c]));
        if (name.empty()) {
            return fail(1, "column " + std::to_string(c + 1) + " names no language");
        }
        // The set gets a view of the header cell, not of name, whose text is moved away just
        // below.
        if (!named.insert(TrimSpaces(header[c])).second) {
            return fail(1, "language " + Excerpt(name) + " named twice");
        }
        newLanguages.push_back(std::move(name));
    }
    if (newLanguages.empty()) {
        return fail(1, "no language columns");
    }

    const size_t columns = newLanguages.size() + 1;
    std::map<std::string, std::vector<std::string>, std::less<>> newTexts;
    for (size_t r = 1; r < records.size(); ++r) {
        CsvRecord& record = records[r];
        std::vector<std::string>& f = record.fields;
        std::string where = "Localization: line " + std::to_string(record.line) + ": ";
        if (f.size() > columns) {
            if (!AllEmpty(f, columns)) {
                Log(where + std::to_string(f.size()) + " fields, the header has " + std::to_string(columns) +
                    "; row skipped");
                continue;
            }
            f.resize(columns);
        }
        if (f[0].empty()) {
            // A blank line ends up here and is skipped silently; only a row that has texts but no
            // key is logged.
            if (!AllEmpty(f, 0)) {
                Log(where + "row without a key skipped");
            }
            continue;
        }
        // Pads a short row: with 3 columns, "undo,Undo" gains an empty third cell, which Lookup
        // answers with the first language's text.
        f.resize(columns);
        std::string key = std::move(f[0]);
        // Removing the key cell shifts the texts down by one, so an index into languages is also
        // the index into the row.
        f.erase(f.begin());
        auto [it, inserted] = newTexts.try_emplace(key);
        if (!inserted) {
            Log(where + "key " + Excerpt(key) + " repeated; this later row wins");
        }
        it->second = std::move(f);
    }

    languages = std::move(newLanguages);
    texts = std::move(newTexts);
    // Even an unchanged language is looked up again, because its column may differ in the new
    // table. Before the first load currentLanguage is empty, a name the header check refuses, so
    // the first language is taken.
    if (!SetLanguage(currentLanguage)) {
        currentLanguage = languages.front();
        currentColumn = 0;
    }
    return true;
}

bool Localization::SetLanguage(std::string_view language) {
    auto it = std::find(languages.begin(), languages.end(), language);
    if (it == languages.end()) {
        return false;
    }
    currentColumn = static_cast<size_t>(it - languages.begin());
    currentLanguage = *it;
    return true;
}

std::string Localization::Lookup(std::string_view key, size_t column) const {
    auto it = texts.find(key);
    if (it == texts.end()) {
        // Once per key: a label asks again every time it is drawn anew.
        if (!languages.empty() && missingLogged.emplace(key).second) {
            LogWarning("Localization: no text for the key " + Excerpt(key) + "; showing the key");
        }
        return std::string(key);
    }
    const std::vector<std::string>& row = it->second;
    if (column < row.size() && !row[column].empty()) {
        return row[column];
    }
    // Serves an empty cell as well as a column past the end of the row. If the first language's
    // cell is empty too, the result is an empty text, not the key.
    return row.empty() ? std::string() : row.front();
}

std::string Localization::Get(std::string_view key) const {
    return Lookup(key, currentColumn);
}

std::string Localization::Get(std::string_view key, std::string_view language) const {
    auto it = std::find(languages.begin(), languages.end(), language);
    // For an unknown language this is languages.size(): with three languages, column 3 of a row
    // indexed 0 to 2, which makes Lookup fall back to the first language.
    return Lookup(key, static_cast<size_t>(it - languages.begin()));
}

} // namespace eng
