// Writing and reading the JSON records the game keeps in the store, without ever throwing on bad text.
#pragma once

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace game {

// Defines to_json/from_json of a record for nlohmann::ordered_json, members written in the order
// listed (declaration order) and read by name; a missing member fails the read. The library's own
// NLOHMANN_DEFINE_TYPE macros serve only the sorted nlohmann::json, which would reorder members.
#define GAME_JSON_RECORD(Type, ...)                                                                          \
    friend void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) {              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                             \
    }                                                                                                        \
    friend void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) {            \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM, __VA_ARGS__))                           \
    }

// Records are plain types with to_json/from_json for nlohmann::ordered_json (GAME_JSON_RECORD gives
// them), so members come out in declaration order with no white space.
template <class T> std::string WriteJsonRecord(const T& record) {
    nlohmann::ordered_json j = record;
    return j.dump();
}

// Records hold only 32-bit integers, booleans and texts. A fractional or out-of-range number would
// otherwise be converted silently, or for a huge one with undefined behaviour, so it fails the read.
inline void RequireInt32Numbers(const nlohmann::ordered_json& j) {
    if (j.is_number_float() || (j.is_number_unsigned() && j.get<std::uint64_t>() > INT32_MAX) ||
        (j.is_number_integer() && (j.get<std::int64_t>() < INT32_MIN || j.get<std::int64_t>() > INT32_MAX))) {
        throw std::out_of_range("not a 32-bit integer: " + j.dump());
    }
    if (j.is_structured()) {
        for (const auto& element : j) {
            RequireInt32Numbers(element);
        }
    }
}

// The record read from text, or nullopt when the text is not JSON or not a T (a member missing or
// of the wrong kind); error (when given) then receives the reason. Nothing is logged: for checks
// that report in their own words.
template <class T> std::optional<T> ParseJsonRecord(std::string_view text, std::string* error = nullptr) {
    try {
        const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
        RequireInt32Numbers(j);
        return j.template get<T>();
    } catch (const std::exception& e) {
        if (error) {
            // The parser quotes what it read; a long text is cut, so no log line holds a whole record.
            *error = std::string(e.what()).substr(0, 200);
        }
        return std::nullopt;
    }
}

// ParseJsonRecord that logs a failure as "====ex=" with the reason and where the text came from;
// the caller keeps whatever value it had, so stored data can never crash the game.
template <class T> std::optional<T> ReadJsonRecord(std::string_view text, std::string_view source) {
    std::string error;
    std::optional<T> record = ParseJsonRecord<T>(text, &error);
    if (!record) {
        eng::Log("====ex=" + error + " (reading " + std::string(source) + ")");
    }
    return record;
}

} // namespace game
