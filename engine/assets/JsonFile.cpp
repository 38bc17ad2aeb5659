#include "engine/assets/JsonFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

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

std::string Shown(const nlohmann::json& v) {
    std::string s = v.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& shown) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadErrorAt(shown, "", "cannot be read");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        return nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        size_t offset = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
        size_t lineStart = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
        size_t column = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
        throw LoadErrorAt(shown, "",
                          "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                              ParseReason(e.what()));
    }
}

}  // namespace engine
