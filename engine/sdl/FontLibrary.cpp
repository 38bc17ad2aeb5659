#include "engine/sdl/FontLibrary.h"

#include <SDL2/SDL_ttf.h>
#ifndef __ANDROID__
#include <fontconfig/fontconfig.h>
#endif

#include <strings.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/text/Utf8.h"

namespace engine {

namespace {

#ifdef __ANDROID__
// Android has no font service for native code; its system fonts sit in one folder under names
// that changed over the releases. The Chinese face comes first (index 2 of the CJK collection
// is Simplified Chinese), then the older fallback, then the Latin face.
struct KnownFont {
    const char* path;
    int index;
    const char* family;
    bool chinese;
};
constexpr KnownFont kSystemFonts[] = {
    {"/system/fonts/NotoSansCJK-Regular.ttc", 2, "Noto Sans CJK SC", true},
    {"/system/fonts/NotoSansSC-Regular.otf", 0, "Noto Sans SC", true},
    {"/system/fonts/DroidSansFallback.ttf", 0, "Droid Sans Fallback", true},
    {"/system/fonts/Roboto-Regular.ttf", 0, "Roboto", false},
};

FontLibrary::Choice ChoiceOf(const KnownFont& f) {
    FontLibrary::Choice c;
    c.path = f.path;
    c.index = f.index;
    c.family = f.family;
    c.chinese = f.chinese;
    return c;
}

FontLibrary::Choice ChooseDefault(FcConfig*, std::string_view) {
    for (const KnownFont& f : kSystemFonts) {
        if (::access(f.path, R_OK) != 0) continue;
        FontLibrary::Choice c = ChoiceOf(f);
        if (!f.chinese) c.notice = "No Chinese system font was found, so Chinese text shows as boxes.";
        return c;
    }
    FontLibrary::Choice none;
    none.notice = "No system font was found, so no text can be shown.";
    return none;
}

FontLibrary::Choice FamilyFont(FcConfig*, const std::string& family) {
    for (const KnownFont& f : kSystemFonts)
        if (strcasecmp(family.c_str(), f.family) == 0 && ::access(f.path, R_OK) == 0) return ChoiceOf(f);
    return {};
}
#else
constexpr const char* kInstallHint =
    "Install a font with Chinese characters: the package fonts-wqy-microhei (sudo apt-get install "
    "fonts-wqy-microhei) or fonts-noto-cjk.";

bool IsChinese(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The characters a font must have, split so a Latin fallback is held only to the Latin part.
struct Needed {
    std::vector<char32_t> chinese;
    std::vector<char32_t> other;
};

Needed Split(std::string_view utf8) {
    Needed out;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = NextCodepoint(utf8, i);
        if (c <= ' ') continue;
        (IsChinese(c) ? out.chinese : out.other).push_back(c);
    }
    return out;
}

bool HasAll(FcPattern* font, const std::vector<char32_t>& chars) {
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch) return false;
    for (char32_t c : chars)
        if (!FcCharSetHasChar(set, c)) return false;
    return true;
}

// Upright, book-to-medium weight, proportional: the face text reads best in; bold and italic
// are made from it.
bool IsRegular(FcPattern* font) {
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    return weight >= FC_WEIGHT_BOOK && weight <= FC_WEIGHT_MEDIUM && slant == FC_SLANT_ROMAN &&
           spacing == FC_PROPORTIONAL;
}

FontLibrary::Choice Describe(FcPattern* font) {
    FontLibrary::Choice c;
    FcChar8* s = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &s) == FcResultMatch) c.path = reinterpret_cast<char*>(s);
    if (FcPatternGetString(font, FC_FAMILY, 0, &s) == FcResultMatch) c.family = reinterpret_cast<char*>(s);
    FcPatternGetInteger(font, FC_INDEX, 0, &c.index);
    return c;
}

// The installed fonts, best first for a regular sans face that writes Chinese.
FcFontSet* SortedFonts(FcConfig* config) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:style=Regular"));
    if (!pattern) return nullptr;
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    return set;
}

bool IsSans(FcPattern* font) {
    FcChar8* family = nullptr;
    return FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch &&
           std::string_view(reinterpret_cast<char*>(family)).find("Sans") != std::string_view::npos;
}

// The first font of the sorted list that has `chars`: a regular sans face, then any regular
// face, then any face. The sans preference matters where the configuration defines no
// generic families and the list comes in file order.
FcPattern* FirstWith(FcFontSet* set, const std::vector<char32_t>& chars) {
    const std::array<bool (*)(FcPattern*), 3> wanted = {
        [](FcPattern* f) { return IsRegular(f) && IsSans(f); }, [](FcPattern* f) { return IsRegular(f); },
        [](FcPattern*) { return true; }};
    for (auto want : wanted)
        for (int i = 0; i < set->nfont; ++i)
            if (want(set->fonts[i]) && HasAll(set->fonts[i], chars)) return set->fonts[i];
    return nullptr;
}

int CountHad(FcPattern* font, const std::vector<char32_t>& chars) {
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch) return 0;
    int n = 0;
    for (char32_t c : chars) n += FcCharSetHasChar(set, c) ? 1 : 0;
    return n;
}

// With no font that has them all, the one with the most of the Chinese characters (and the
// Latin ones), so most of the text still reads; null when none has any.
FcPattern* MostChinese(FcFontSet* set, const Needed& needed, int& had) {
    FcPattern* best = nullptr;
    had = 0;
    for (int i = 0; i < set->nfont; ++i) {
        if (!HasAll(set->fonts[i], needed.other)) continue;
        int n = CountHad(set->fonts[i], needed.chinese);
        if (n > had || (n == had && n > 0 && IsRegular(set->fonts[i]) && !IsRegular(best))) {
            best = set->fonts[i];
            had = n;
        }
    }
    return had > 0 ? best : nullptr;
}

FontLibrary::Choice ChooseDefault(FcConfig* config, std::string_view coverage) {
    FontLibrary::Choice none;
    none.notice =
        std::string("No font is installed (fontconfig finds none), so no text can be shown. ") + kInstallHint;
    if (!config) return none;
    FcFontSet* set = SortedFonts(config);
    if (!set) return none;
    Needed needed = Split(coverage);
    std::vector<char32_t> all = needed.other;
    all.insert(all.end(), needed.chinese.begin(), needed.chinese.end());
    FontLibrary::Choice out = none;
    int had = 0;
    if (FcPattern* font = FirstWith(set, all)) {
        out = Describe(font);
        out.chinese = !needed.chinese.empty();
    } else if (FcPattern* partial = MostChinese(set, needed, had)) {
        out = Describe(partial);
        out.notice = "No installed font has all of the game's Chinese characters; " + out.family + " has " +
                     std::to_string(had) + " of " + std::to_string(needed.chinese.size()) +
                     " and the rest show as boxes. " + kInstallHint;
    } else if (FcPattern* latin = set->nfont > 0 ? FirstWith(set, needed.other) : nullptr) {
        out = Describe(latin);
        out.notice =
            "No installed font has the game's Chinese characters, so Chinese text shows as boxes; "
            "other text uses " +
            out.family + ". " + kInstallHint;
    } else if (set->nfont > 0) {
        out = Describe(set->fonts[0]);
        out.notice =
            "No installed font has the characters of the game's texts, so they show as boxes; "
            "text uses " +
            out.family + ". " + kInstallHint;
    }
    FcFontSetDestroy(set);
    return out;
}

// The installed font of a family name, or nothing when fontconfig only has a substitute.
FontLibrary::Choice FamilyFont(FcConfig* config, const std::string& family) {
    FontLibrary::Choice out;
    if (!config) return out;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return out;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        out = Describe(match);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    if (strcasecmp(out.family.c_str(), family.c_str()) != 0) return {};
    return out;
}

#endif

}  // namespace

FontLibrary::FontLibrary() {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            lastError_ = std::string("SDL_ttf could not start: ") + TTF_GetError();
            return;
        }
        ttfStarted_ = true;
    }
    // A configuration of its own, read from FONTCONFIG_FILE and the system's files now, so fonts
    // installed while no window was open are found by the next one.
#ifndef __ANDROID__
    config_ = FcInitLoadConfigAndFonts();
#endif
}

FontLibrary::~FontLibrary() {
    CloseFaces();
#ifndef __ANDROID__
    if (config_) FcConfigDestroy(config_);
#endif
    if (ttfStarted_) TTF_Quit();
}

void FontLibrary::CloseFaces() {
    for (auto& [key, f] : faces_) {
        if (f->face) TTF_CloseFont(f->face);
        if (f->outline) TTF_CloseFont(f->outline);
    }
    faces_.clear();
}

void FontLibrary::SetCoverage(std::string_view utf8) {
    if (coverage_ == utf8) return;
    coverage_ = utf8;
    if (!chosen_) return;
    chosen_ = false;
    CloseFaces();
    std::erase_if(files_, [](const auto& entry) { return !entry.second.registered; });
}

const FontLibrary::Choice& FontLibrary::Default() {
    if (chosen_) return default_;
    chosen_ = true;
    default_ = ChooseDefault(config_, coverage_);
    if (default_.path.empty()) lastError_ = default_.notice;
    if (!default_.notice.empty()) std::fprintf(stderr, "%s\n", default_.notice.c_str());
    return default_;
}

void FontLibrary::Register(const std::string& key, const std::string& path, int index) {
    files_[key] = {path, index, true};
}

const FontLibrary::File* FontLibrary::Resolve(const std::string& key) {
    auto it = files_.find(key);
    if (it != files_.end()) return &it->second;
    File f{Default().path, Default().index, false};
    // A key that is an installed family name picks that family; anything else the default.
    if (!key.empty())
        if (Choice m = FamilyFont(config_, key); !m.path.empty()) f = {m.path, m.index, false};
    return &files_.emplace(key, f).first->second;
}

const FontFace* FontLibrary::Face(const std::string& key, int pixelSize, bool bold, bool italic,
                                  int outlinePx) {
    if (pixelSize < 1) pixelSize = 1;
    if (pixelSize > 512) pixelSize = 512;
    if (outlinePx < 0) outlinePx = 0;
    int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    auto fkey = std::make_tuple(key, pixelSize, style, outlinePx);
    auto it = faces_.find(fkey);
    if (it != faces_.end()) return it->second.get();
    if (!TTF_WasInit()) return nullptr;

    const File* file = Resolve(key);
    auto open = [&](const File& fl) { return TTF_OpenFontIndex(fl.path.c_str(), pixelSize, fl.index); };
    TTF_Font* face = file->path.empty() ? nullptr : open(*file);
    const Choice& fallback = Default();
    if (!face && file->path != fallback.path && !fallback.path.empty()) {
        std::fprintf(stderr, "font \"%s\" (%s) could not be opened: %s; using the default font\n",
                     key.c_str(), file->path.c_str(), TTF_GetError());
        face = open({fallback.path, fallback.index, false});
    }
    if (!face) {
        // Without any font the notice already says why.
        if (!file->path.empty()) lastError_ = "no font could be opened: " + std::string(TTF_GetError());
        return nullptr;
    }
    TTF_SetFontStyle(face, style);
    TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
    auto f = std::make_unique<FontFace>();
    f->id = nextId_++;
    f->face = face;
    f->pixelSize = pixelSize;
    f->outlinePx = outlinePx;
    f->ascent = TTF_FontAscent(face);
    f->lineSkip = TTF_FontLineSkip(face);
    f->kerning = TTF_GetFontKerning(face) != 0;
    if (outlinePx > 0) {
        f->outline = open(*file);
        if (!f->outline) f->outline = open({fallback.path, fallback.index, false});
        if (f->outline) {
            TTF_SetFontStyle(f->outline, style);
            TTF_SetFontHinting(f->outline, TTF_HINTING_LIGHT);
            TTF_SetFontOutline(f->outline, outlinePx);
        }
    }
    return faces_.emplace(fkey, std::move(f)).first->second.get();
}

}  // namespace engine
