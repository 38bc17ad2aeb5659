// The rasterised art against its manifest: every drawing was built at its declared size, shows
// something, and loads by key through the asset database at the world size the game is laid
// out for.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Sprite.h"

namespace fs = std::filesystem;

namespace {

struct ArtEntry {
    std::string name;
    int width = 0;
    int height = 0;
};

void PrintTo(const ArtEntry& e, std::ostream* os) {
    *os << e.name << " " << e.width << "x" << e.height;
}

struct Manifest {
    std::vector<ArtEntry> entries;
    std::vector<std::string> errors;  // lines that do not read as "Name width height"
};

Manifest ReadManifest() {
    Manifest m;
    std::ifstream in(ART_MANIFEST);
    if (!in) {
        m.errors.push_back(std::string("cannot open ") + ART_MANIFEST);
        return m;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        ArtEntry e;
        std::string rest;
        if (!(words >> e.name >> e.width >> e.height) || (words >> rest) || e.width <= 0 || e.height <= 0)
            m.errors.push_back("line " + std::to_string(number) + ": \"" + line + "\"");
        else
            m.entries.push_back(e);
    }
    return m;
}

const Manifest& TheManifest() {
    static const Manifest m = ReadManifest();
    return m;
}

// World sizes (units, before any object scale) that the game's templates and layout rely on.
const std::map<std::string, std::pair<float, float>>& ExpectedWorldSizes() {
    static const std::map<std::string, std::pair<float, float>> sizes = {
        {"Brain", {0.3f, 0.4f}},       {"ZombieHead", {0.436f, 0.509f}}, {"SteveHead", {4.98f, 4.98f}},
        {"Cone", {0.5f, 0.55f}},       {"Cone1", {0.5f, 0.55f}},         {"Cone2", {0.5f, 0.55f}},
        {"Bucket", {0.5f, 0.45f}},     {"Bucket1", {0.5f, 0.45f}},       {"Bucket2", {0.5f, 0.45f}},
        {"Glasses", {0.35f, 0.15f}},   {"Screendoor", {0.9f, 1.3f}},     {"Screendoor1", {0.9f, 1.3f}},
        {"Screendoor2", {0.9f, 1.3f}}, {"Zamboni", {2.4f, 1.6f}},        {"Zamboni1", {2.4f, 1.6f}},
        {"Zamboni2", {2.4f, 1.6f}},    {"background1", {17.78f, 10.f}},  {"background2", {17.78f, 10.f}},
        {"Phonograph", {1.2f, 1.2f}},  {"Player", {1.f, 1.f}},           {"PlayerClone", {1.f, 1.f}},
        {"House", {1.8f, 8.6f}},       {"Bullet", {0.3f, 0.15f}},        {"SnowPea", {0.3f, 0.3f}},
        {"Diamond", {0.35f, 0.35f}},   {"Chomper", {0.6f, 0.5f}},        {"Star", {0.35f, 0.35f}},
        {"Sun", {0.4f, 0.4f}},
    };
    return sizes;
}

// The shots the game scales up (satellites, big stars and spores up to nine times) are drawn small.
const std::map<std::string, std::pair<float, float>>& ExpectedShotWorldSizes() {
    static const std::map<std::string, std::pair<float, float>> sizes = {
        {"BigStar", {0.128f, 0.128f}}, {"Satellite", {0.112f, 0.112f}}, {"BigPuff", {0.12f, 0.12f}},
        {"MiniPuff", {0.08f, 0.08f}},  {"Hammer", {0.32f, 0.32f}},      {"SoundWave", {0.3f, 0.5f}},
        {"Cherry", {0.4f, 0.4f}},      {"CobCannon", {0.6f, 0.3f}},     {"CreeperHead", {0.4f, 0.4f}},
    };
    return sizes;
}

// The world size a drawing must have, or null when the game does not rely on one.
const std::pair<float, float>* ExpectedWorldSize(const std::string& name) {
    for (const auto* sizes : {&ExpectedWorldSizes(), &ExpectedShotWorldSizes()})
        if (auto it = sizes->find(name); it != sizes->end()) return &it->second;
    return nullptr;
}

// Drawings meant to cover their whole rectangle; every other one must leave its corners clear,
// or it would show as a box around the sprite.
const std::set<std::string> kOpaque = {"background1", "background2", "WhiteSquare", "TitleBackground"};

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The image as tightly read RGBA bytes, or null with the reason in `error`.
Surface LoadRgba(const fs::path& file, std::string& error) {
    Surface raw(IMG_Load(file.string().c_str()));
    if (!raw) {
        error = std::string("cannot read ") + file.string() + ": " + IMG_GetError();
        return nullptr;
    }
    Surface rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) error = std::string("cannot convert ") + file.string() + ": " + SDL_GetError();
    return rgba;
}

const Uint8* PixelAt(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
}

struct Coverage {
    long long visible = 0;  // alpha of at least half
    long long opaque = 0;   // alpha 255
};

Coverage Measure(const SDL_Surface* s, const engine::Rect& r) {
    Coverage c;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
        for (int x = int(r.x); x < int(r.x + r.width); ++x) {
            Uint8 a = PixelAt(s, x, y)[3];
            c.visible += a >= 128;
            c.opaque += a == 255;
        }
    return c;
}

struct Tone {
    float hue = NAN;  // degrees; NaN for a grey or empty area
    float lightness = 0;
};

// Hue and lightness of the alpha-weighted mean colour inside r.
Tone MeanTone(const SDL_Surface* s, const engine::Rect& r) {
    double sum[3] = {0, 0, 0}, weight = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
        for (int x = int(r.x); x < int(r.x + r.width); ++x) {
            const Uint8* p = PixelAt(s, x, y);
            double a = p[3] / 255.0;
            for (int i = 0; i < 3; ++i) sum[i] += p[i] * a;
            weight += a;
        }
    Tone t;
    if (weight == 0) return t;
    double rgb[3] = {sum[0] / weight / 255, sum[1] / weight / 255, sum[2] / weight / 255};
    double hi = std::max({rgb[0], rgb[1], rgb[2]}), lo = std::min({rgb[0], rgb[1], rgb[2]});
    t.lightness = float((hi + lo) / 2);
    if (hi - lo < 1e-6) return t;
    double h;
    if (hi == rgb[0])
        h = std::fmod((rgb[1] - rgb[2]) / (hi - lo), 6.0);
    else if (hi == rgb[1])
        h = (rgb[2] - rgb[0]) / (hi - lo) + 2;
    else
        h = (rgb[0] - rgb[1]) / (hi - lo) + 4;
    h *= 60;
    t.hue = float(h < 0 ? h + 360 : h);
    return t;
}

float HueDistance(float a, float b) {
    float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

engine::AssetDatabase& Assets() {
    static engine::AssetDatabase db({ARENA_SOURCE_ASSETS, ARENA_GENERATED_ASSETS});
    return db;
}

TEST(ArtManifest, EveryLineReadsAsNameWidthHeight) {
    for (const std::string& bad : TheManifest().errors) ADD_FAILURE() << "unreadable manifest " << bad;
    EXPECT_FALSE(TheManifest().entries.empty());
}

TEST(ArtManifest, ListsEveryDrawingExactlyOnce) {
    std::multiset<std::string> listed;
    for (const ArtEntry& e : TheManifest().entries) listed.insert(e.name);
    std::set<std::string> drawn;
    for (const auto& file : fs::directory_iterator(ART_SOURCE_DIR))
        if (file.path().extension() == ".svg") drawn.insert(file.path().stem().string());
    for (const std::string& name : drawn) EXPECT_EQ(listed.count(name), 1u) << name << ".svg";
    for (const std::string& name : listed) EXPECT_TRUE(drawn.count(name)) << name << " has no drawing";
}

class ArtEntryTest : public ::testing::TestWithParam<ArtEntry> {};

TEST_P(ArtEntryTest, ImageHasTheDeclaredSizeAndVisibleArt) {
    const ArtEntry& e = GetParam();
    std::string error;
    Surface img = LoadRgba(fs::path(ART_OUTPUT_DIR) / (e.name + ".png"), error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->w, e.width);
    EXPECT_EQ(img->h, e.height);

    Coverage c = Measure(img.get(), {0, 0, float(img->w), float(img->h)});
    const long long area = (long long)img->w * img->h;
    // A drawing that lost its shapes (a bad path, a wrong viewBox) comes out near-empty.
    EXPECT_GE(c.visible * 20, area) << e.name << " is less than 5% visible";
    if (kOpaque.count(e.name)) {
        EXPECT_EQ(c.opaque, area) << e.name << " must cover its whole rectangle";
    } else {
        for (auto [x, y] : {std::pair{0, 0}, {img->w - 1, 0}, {0, img->h - 1}, {img->w - 1, img->h - 1}})
            EXPECT_LT(PixelAt(img.get(), x, y)[3], 16) << e.name << " corner " << x << "," << y;
    }
}

TEST_P(ArtEntryTest, SideFileIsCopiedBesideTheImage) {
    const ArtEntry& e = GetParam();
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const fs::path source = fs::path(ARENA_SOURCE_ASSETS) / "Images" / (e.name + ".sprite.json");
    const fs::path copy = fs::path(ART_OUTPUT_DIR) / (e.name + ".sprite.json");
    ASSERT_TRUE(fs::exists(source)) << source;
    ASSERT_TRUE(fs::exists(copy)) << copy;
    EXPECT_EQ(read(copy), read(source));
}

TEST_P(ArtEntryTest, LoadsByKeyAtTheWorldSizeTheGameUses) {
    const ArtEntry& e = GetParam();
    const std::string key = "Images/" + e.name;
    std::vector<const engine::Sprite*> sprites;
    ASSERT_NO_THROW(sprites = Assets().LoadAllSprites(key));
    ASSERT_FALSE(sprites.empty()) << key << " does not load";
    for (const engine::Sprite* s : sprites) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Assets().LoadSprite(sprites.size() == 1 ? key : key + "/" + s->name), s) << s->name;
    }

    if (const std::pair<float, float>* expected = ExpectedWorldSize(e.name)) {
        ASSERT_EQ(sprites.size(), 1u);
        engine::Vec2 world = sprites[0]->worldSize();
        EXPECT_NEAR(world.x, expected->first, 0.01f) << e.name;
        EXPECT_NEAR(world.y, expected->second, 0.01f) << e.name;
    }
    // Particle textures stay small so a burst of them reads as sparks, not blobs.
    if (e.name.rfind("Fx", 0) == 0) {
        ASSERT_EQ(sprites.size(), 1u);
        engine::Vec2 world = sprites[0]->worldSize();
        EXPECT_GE(std::min(world.x, world.y), 0.2f) << e.name;
        EXPECT_LE(std::max(world.x, world.y), 0.5f) << e.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Manifest, ArtEntryTest, ::testing::ValuesIn(TheManifest().entries),
                         [](const ::testing::TestParamInfo<ArtEntry>& entry) { return entry.param.name; });

// The bar skins are picked by sprite name, so a sheet drawn in the wrong order would give a
// health bar the wrong colour without any error.
TEST(ArtBars, FourteenCellsPairADarkFrameWithAFillOfItsSkinColour) {
    const std::vector<const engine::Sprite*> cells = Assets().LoadAllSprites("Images/bars");
    ASSERT_EQ(cells.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        ASSERT_NE(cells[i], nullptr);
        EXPECT_EQ(cells[i]->name, "bars_" + std::to_string(i));
        EXPECT_NEAR(cells[i]->worldSize().x, 2.0f, 1e-4f) << cells[i]->name;
        EXPECT_NEAR(cells[i]->worldSize().y, 0.25f, 1e-4f) << cells[i]->name;
    }
    std::string error;
    Surface sheet = LoadRgba(cells[0]->texturePath, error);
    ASSERT_TRUE(sheet) << error;

    struct Skin {
        const char* colour;
        float hue;
    };
    // Pair k is (bars_2k frame, bars_2k+1 fill).
    const Skin skins[] = {{"green", 130}, {"blue", 216},  {"teal", 175}, {"purple", 266},
                          {"red", 0},     {"orange", 33}, {"gold", 49}};
    for (int k = 0; k < 7; ++k) {
        const engine::Sprite& frame = *cells[2 * k];
        const engine::Sprite& fill = *cells[2 * k + 1];
        const Tone frameTone = MeanTone(sheet.get(), frame.rect);
        const Tone fillTone = MeanTone(sheet.get(), fill.rect);
        SCOPED_TRACE(fill.name + " (" + skins[k].colour + ")");
        ASSERT_FALSE(std::isnan(fillTone.hue)) << "fill has no colour";
        EXPECT_LT(HueDistance(fillTone.hue, skins[k].hue), 15.f) << "fill hue " << fillTone.hue;
        EXPECT_LT(frameTone.lightness + 0.25f, fillTone.lightness) << "the frame must be clearly darker";
        // The fill sits inside the frame's rim, so both show when drawn over each other.
        Coverage inner = Measure(sheet.get(), fill.rect);
        EXPECT_LT(inner.visible, (long long)(fill.rect.width * fill.rect.height))
            << "fill hides the frame rim";
    }
}

}  // namespace
