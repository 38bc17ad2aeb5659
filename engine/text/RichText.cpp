#include "engine/text/RichText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/HexColor.h"

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

constexpr NamedColor kNamedColors[] = {
    {"red", 0xFF0000FF},      {"yellow", 0xFFFF00FF},    {"cyan", 0x00FFFFFF},   {"aqua", 0x00FFFFFF},
    {"green", 0x008000FF},    {"lime", 0x00FF00FF},      {"blue", 0x0000FFFF},   {"purple", 0x800080FF},
    {"orange", 0xFFA500FF},   {"white", 0xFFFFFFFF},     {"black", 0x000000FF},  {"magenta", 0xFF00FFFF},
    {"fuchsia", 0xFF00FFFF},  {"grey", 0x808080FF},      {"gray", 0x808080FF},   {"brown", 0xA52A2AFF},
    {"darkblue", 0x0000A0FF}, {"lightblue", 0xADD8E6FF}, {"maroon", 0x800000FF}, {"navy", 0x000080FF},
    {"olive", 0x808000FF},    {"silver", 0xC0C0C0FF},    {"teal", 0x008080FF},
};

Color FromRgba(uint32_t v) {
    return {((v >> 24) & 0xFF) / 255.f, ((v >> 16) & 0xFF) / 255.f, ((v >> 8) & 0xFF) / 255.f,
            (v & 0xFF) / 255.f};
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

enum class TagKind { Color, Bold, Italic, Size };

// The longest tag body worth reading: "color='#RRGGBBAA'" and "size=" with any sane number fit.
constexpr size_t kMaxTagBody = 64;

struct Look {
    Color color;
    bool bold;
    bool italic;
    float size;
    bool operator==(const Look&) const = default;
};

struct OpenTag {
    TagKind kind;
    Look before;  // the look to return to when this tag closes
};

// Parses the inside of "<...>" (without the brackets). False when it is no tag we know.
bool ParseTag(std::string_view body, const Look& current, float baseSize, bool& closing, TagKind& kind,
              Look& next) {
    closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    std::string_view name = body, value;
    bool hasValue = false;
    if (size_t eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = Unquote(body.substr(eq + 1));
        hasValue = true;
    }
    next = current;
    if (EqualsIgnoreCase(name, "color")) {
        kind = TagKind::Color;
        if (closing) return !hasValue;
        if (!hasValue) return false;
        if (!value.empty() && value.front() == '#') return ParseHexColor(value, next.color);
        return NamedTextColor(value, next.color);
    }
    if (EqualsIgnoreCase(name, "b") || EqualsIgnoreCase(name, "i")) {
        if (hasValue) return false;
        kind = EqualsIgnoreCase(name, "b") ? TagKind::Bold : TagKind::Italic;
        if (kind == TagKind::Bold)
            next.bold = true;
        else
            next.italic = true;
        return true;
    }
    if (EqualsIgnoreCase(name, "size")) {
        kind = TagKind::Size;
        if (closing) return !hasValue;
        if (!hasValue || value.empty()) return false;
        bool percent = value.back() == '%';
        if (percent) value.remove_suffix(1);
        float n = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc{} || end != value.data() + value.size() || !(n > 0)) return false;
        next.size = percent ? baseSize * n / 100.f : n;
        // "inf", or a percentage whose product overflows, has no font size to draw at.
        return std::isfinite(next.size);
    }
    return false;
}

void Append(std::vector<TextRun>& out, uint32_t begin, uint32_t end, const Look& look) {
    if (end <= begin) return;
    if (!out.empty()) {
        TextRun& last = out.back();
        Look lastLook{last.color, last.bold, last.italic, last.size};
        if (lastLook == look && last.begin + last.length == begin) {
            last.length += end - begin;
            return;
        }
    }
    out.push_back({begin, end - begin, look.color, look.bold, look.italic, look.size});
}

}  // namespace

bool NamedTextColor(std::string_view name, Color& out) {
    for (const NamedColor& c : kNamedColors) {
        if (EqualsIgnoreCase(c.name, name)) {
            out = FromRgba(c.rgba);
            return true;
        }
    }
    return false;
}

void PlainTextRun(std::string_view text, const RichTextBase& base, std::vector<TextRun>& out) {
    out.clear();
    Append(out, 0, static_cast<uint32_t>(text.size()), {base.color, base.bold, base.italic, base.size});
}

void ParseRichText(std::string_view text, const RichTextBase& base, std::vector<TextRun>& out) {
    out.clear();
    Look look{base.color, base.bold, base.italic, base.size};
    // Nesting is shallow in practice; a small fixed stack keeps parsing free of allocation.
    constexpr size_t kMaxDepth = 32;
    OpenTag stack[kMaxDepth];
    size_t depth = 0;
    uint32_t runStart = 0;
    size_t i = 0;
    // The next '>' is looked for once and kept while the '<' before it turn out to be text, so
    // many '<' before one late '>' cost one pass, not one pass each.
    size_t close = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (close <= i) close = text.find('>', i + 1);
        if (close == std::string_view::npos) break;
        // Every known tag is short; a longer body is text and is not read.
        if (close - i - 1 > kMaxTagBody) {
            ++i;
            continue;
        }
        std::string_view body = text.substr(i + 1, close - i - 1);
        bool closing = false;
        TagKind kind{};
        Look next;
        if (!ParseTag(body, look, base.size, closing, kind, next)) {
            ++i;  // not a tag: the '<' is text
            continue;
        }
        if (closing) {
            // Close the innermost open tag of this kind, and everything opened inside it.
            size_t k = depth;
            while (k > 0 && stack[k - 1].kind != kind) --k;
            if (k == 0) {
                ++i;  // nothing to close: stays as text
                continue;
            }
            Append(out, runStart, static_cast<uint32_t>(i), look);
            look = stack[k - 1].before;
            depth = k - 1;
        } else {
            if (depth == kMaxDepth) {
                ++i;
                continue;
            }
            Append(out, runStart, static_cast<uint32_t>(i), look);
            stack[depth++] = {kind, look};
            look = next;
        }
        i = close + 1;
        runStart = static_cast<uint32_t>(i);
    }
    Append(out, runStart, static_cast<uint32_t>(text.size()), look);
}

}  // namespace engine
