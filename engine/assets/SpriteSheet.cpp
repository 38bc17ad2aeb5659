/*
 * Turns one PNG and its optional JSON side file into the sprites a SpriteSheet holds. Load gets
 * the image size, then passes the parsed side file, or an empty object when there is none, to a
 * SideFileReader. The reader settles the sheet-wide pixels per unit and pivot first, then follows
 * a sprite list, a grid or the whole image, building each sprite through Make. Input the reader
 * rejects ends the load with an exception, so no partly filled sheet is returned.
 */
#include "engine/assets/SpriteSheet.h"

#include <cmath>
#include <set>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/MediaHeaders.h"

namespace engine {

namespace {

// Meant for a single Read: pixelsPerUnit_ and pivot_ keep what one document set, so a second
// document would inherit them instead of the defaults.
class SideFileReader {
public:
    SideFileReader(const SpriteSheet::Source& source, ImageSize image) : source_(source), image_(image) {}

    std::vector<Sprite> Read(const nlohmann::json& doc) {
        if (!doc.is_object()) Fail("", "expected an object, got " + Shown(doc));
        // A misspelt key is reported here; otherwise its value would be ignored and the default
        // used without notice.
        for (const auto& [key, value] : doc.items())
            if (key != "pixelsPerUnit" && key != "pivot" && key != "sprites" && key != "grid")
                Fail(key, "unknown key (a sprite file has pixelsPerUnit, pivot, sprites, grid)");
        if (doc.contains("pixelsPerUnit")) {
            // A value that is not a number becomes 0, so the range test below rejects it as well.
            const auto& v = doc["pixelsPerUnit"];
            // Checked as the float it becomes: 1e-50 would round to 0 and 1e39 to infinity.
            const float ppu = v.is_number() ? static_cast<float>(v.get<double>()) : 0.f;
            if (!std::isfinite(ppu) || ppu <= 0)
                Fail("pixelsPerUnit",
                     "expected a positive number within the range of a float, got " + Shown(v));
            pixelsPerUnit_ = ppu;
        }
        // Must come before the sprites are built: list entries fall back to this pivot, and grid
        // cells and the whole image use it directly.
        if (doc.contains("pivot")) pivot_ = ReadPivot(doc["pivot"], "pivot");
        if (doc.contains("sprites") && doc.contains("grid")) Fail("", "has both sprites and grid: keep one");
        if (doc.contains("sprites")) return ReadList(doc["sprites"]);
        if (doc.contains("grid")) return ReadGrid(doc["grid"]);
        // With neither key the whole image is one sprite, still using any pixelsPerUnit and pivot
        // read above.
        return {Make(std::string(LastSegment(source_.key)), {0, 0, float(image_.width), float(image_.height)},
                     pivot_)};
    }

private:
    // Never returns, so callers can go on to use a value once its check has passed. An empty place
    // means the document as a whole.
    [[noreturn]] void Fail(std::string_view place, const std::string& reason) const {
        throw LoadErrorAt(source_.sideShown, place, reason);
    }

    Vec2 ReadPivot(const nlohmann::json& v, const std::string& place) const {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            Fail(place, "expected [x, y], got " + Shown(v));
        return {v[0].get<float>(), v[1].get<float>()};
    }

    // The upper bound is tested on the 64-bit value, so the final conversion to int cannot cut it
    // short. A number such as 4.0 is refused because JSON holds it as a float.
    int ReadPositive(const nlohmann::json& obj, const char* key, const std::string& place) const {
        if (!obj.contains(key)) Fail(place, std::string("needs ") + key);
        const auto& v = obj[key];
        if (!v.is_number_integer() || v.get<int64_t>() <= 0 || v.get<int64_t>() > INT32_MAX)
            Fail(place + "." + key, "expected a positive integer, got " + Shown(v));
        return v.get<int>();
    }

    // Copies the current pixelsPerUnit_ into the sprite, so that member has to be final before the
    // first call.
    Sprite Make(std::string name, Rect rect, Vec2 pivot) const {
        Sprite s;
        s.name = std::move(name);
        s.texturePath = source_.image.string();
        s.rect = rect;
        s.pivot = pivot;
        s.pixelsPerUnit = pixelsPerUnit_;
        return s;
    }

    std::vector<Sprite> ReadList(const nlohmann::json& list) {
        if (!list.is_array()) Fail("sprites", "expected an array, got " + Shown(list));
        std::vector<Sprite> out;
        std::set<std::string, std::less<>> names;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string place = "sprites[" + std::to_string(i) + "]";
            const auto& e = list[i];
            if (!e.is_object()) Fail(place, "expected an object, got " + Shown(e));
            for (const auto& [key, value] : e.items())
                if (key != "name" && key != "rect" && key != "pivot")
                    Fail(place + "." + key, "unknown key (a sprite has name, rect, pivot)");
            if (!e.contains("name") || !e["name"].is_string() ||
                e["name"].get_ref<const std::string&>().empty())
                Fail(place + ".name", "every sprite needs a non-empty name");
            const std::string& name = e["name"].get_ref<const std::string&>();
            // Find returns the first sprite with a name, so a second one with the same name could
            // never be reached.
            if (!names.insert(name).second)
                Fail(place + ".name", "\"" + name + "\" is already used in this sheet");
            if (!e.contains("rect")) Fail(place, "needs a rect [x, y, w, h]");
            const auto& r = e["rect"];
            // The size is tested first and the loop stops once shape is false, so a short array is
            // never indexed past its end.
            bool shape = r.is_array() && r.size() == 4;
            for (size_t k = 0; shape && k < 4; ++k) shape = r[k].is_number();
            if (!shape) Fail(place + ".rect", "expected [x, y, w, h], got " + Shown(r));
            Rect rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            // Touching the border is allowed: in an image 64 pixels wide, x 48 with width 16 ends
            // at 64 and passes, while width 17 ends at 65 and fails.
            if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
                rect.xMax() > float(image_.width) || rect.yMax() > float(image_.height))
                Fail(place + ".rect", Shown(r) + " does not lie inside the " + std::to_string(image_.width) +
                                          "x" + std::to_string(image_.height) + " image");
            Vec2 pivot = e.contains("pivot") ? ReadPivot(e["pivot"], place + ".pivot") : pivot_;
            out.push_back(Make(name, rect, pivot));
        }
        return out;
    }

    std::vector<Sprite> ReadGrid(const nlohmann::json& grid) {
        if (!grid.is_object()) Fail("grid", "expected an object, got " + Shown(grid));
        for (const auto& [key, value] : grid.items())
            if (key != "columns" && key != "rows" && key != "prefix")
                Fail("grid." + key, "unknown key (a grid has columns, rows, prefix)");
        int columns = ReadPositive(grid, "columns", "grid");
        int rows = ReadPositive(grid, "rows", "grid");
        std::string prefix = std::string(LastSegment(source_.key)) + "_";
        if (grid.contains("prefix")) {
            if (!grid["prefix"].is_string())
                Fail("grid.prefix", "expected a string, got " + Shown(grid["prefix"]));
            prefix = grid["prefix"].get<std::string>();
        }
        // An exact division keeps cell sizes whole. It also refuses more columns than pixels: 64 %
        // 100 is 64, not 0.
        if (image_.width % columns != 0 || image_.height % rows != 0)
            Fail("grid", std::to_string(columns) + " columns and " + std::to_string(rows) +
                             " rows do not divide the " + std::to_string(image_.width) + "x" +
                             std::to_string(image_.height) + " image evenly");
        float w = float(image_.width / columns), h = float(image_.height / rows);
        std::vector<Sprite> out;
        // Widened before multiplying, so the product is not computed in int.
        out.reserve(size_t(columns) * size_t(rows));
        // For a 64x32 image with 4 columns and 2 rows, cells are 16x16; row 1, column 2 gets index
        // 1 * 4 + 2 = 6 and the rect {32, 16, 16, 16}.
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < columns; ++col)
                out.push_back(
                    Make(prefix + std::to_string(row * columns + col), {col * w, row * h, w, h}, pivot_));
        return out;
    }

    // A reference, so the Source has to outlive the reader; Load keeps the reader local for that
    // reason.
    const SpriteSheet::Source& source_;
    ImageSize image_;
    float pixelsPerUnit_ = 100.f;
    Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace

// Requests just the head of the image, since only its size is needed to check and cut rectangles.
std::unique_ptr<SpriteSheet> SpriteSheet::Load(const Source& source, const AssetFiles& files) {
    ImageSize size =
        PngSizeOf(ReadAssetBytes(files, source.image, source.imageShown, kPngHeadBytes), source.imageShown);
    auto sheet = std::make_unique<SpriteSheet>();
    SideFileReader reader(source, size);
    if (source.sideFile.empty()) {
        sheet->sprites_ = reader.Read(nlohmann::json::object());
    } else {
        sheet->sprites_ = reader.Read(
            ParseJsonText(ReadAssetBytes(files, source.sideFile, source.sideShown), source.sideShown));
    }
    return sheet;
}

// A linear search for the exact name, null when none matches. The pointer refers into this sheet
// and is valid only while the sheet lives.
const Sprite* SpriteSheet::Find(std::string_view name) const {
    for (const Sprite& s : sprites_)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace engine
