#include "engine/assets/JsonFile.h"

#include <algorithm>

#include "engine/assets/AssetFiles.h"

namespace engine {

namespace {

// nlohmann's text reads "[json.exception.parse_error.101] parse error at line 3, column 0:
// syntax error ..."; its column is off by one, so the position is recomputed from the byte.
std::string ParseReason(const char* what) {
    std::string_view text(what);
    size_t column = text.find("column ");
    size_t colon = column == std::string_view::npos ? std::string_view::npos : text.find(": ", column);
    if (colon != std::string_view::npos) return std::string(text.substr(colon + 2));
    size_t bracket = text.find("] ");
    return std::string(bracket == std::string_view::npos ? text : text.substr(bracket + 2));
}

}  // namespace

LoadError LoadErrorAt(std::string_view shown, std::string_view place, std::string_view reason) {
    std::string message(shown);
    message += ": ";
    if (!place.empty()) {
        message += place;
        message += ": ";
    }
    message += reason;
    return LoadError(message);
}

namespace {

// "line L, column C" of a byte offset into the text.
std::string LineColumn(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    size_t lineStart = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    size_t column = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// "line L, column C: " of the first place where the text quoted in the message ('...') stands.
std::string PlaceOfQuoted(const std::string& text, std::string_view message) {
    size_t open = message.find('\'');
    size_t close = open == std::string_view::npos ? open : message.find('\'', open + 1);
    if (close == std::string_view::npos || close == open + 1) return {};
    size_t at = text.find(message.substr(open + 1, close - open - 1));
    return at == std::string::npos ? std::string() : LineColumn(text, at) + ": ";
}

}  // namespace

std::string Shown(const nlohmann::json& v) {
    std::string s = v.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& shown) {
    return ParseJsonText(ReadAssetBytes(DiskAssetFiles::Instance(), file, shown), shown);
}

nlohmann::json ParseJsonText(const std::string& text, const std::string& shown) {
    // Copying, comparing and writing out a value recurse once per level, so a file nested deeper
    // than any asset needs is refused while it is read.
    const nlohmann::json::parser_callback_t limitDepth = [&shown](int depth, nlohmann::json::parse_event_t,
                                                                  nlohmann::json&) {
        if (depth >= kMaxJsonDepth)  // the whole file is depth 0
            throw LoadErrorAt(shown, "",
                              "values nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return true;
    };
    try {
        return nlohmann::json::parse(text, limitDepth, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        size_t offset = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        throw LoadErrorAt(shown, "", LineColumn(text, offset) + ": " + ParseReason(e.what()));
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double, and any other failure the reader raises outside the
        // syntax: placed at the text it quotes, when it quotes one.
        throw LoadErrorAt(shown, "", PlaceOfQuoted(text, e.what()) + ParseReason(e.what()));
    }
}

}  // namespace engine
