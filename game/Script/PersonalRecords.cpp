/*
 * Reads, compares and writes the battle records as a small number table with one group per mode.
 * Submit reloads the file, raises the entries that were beaten and writes the whole table back.
 * Nothing is cached between calls, so the file is the only state, and failures go to stderr while
 * the game carries on.
 */
#include "Script/PersonalRecords.h"

#include <fmt/core.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Script/GameManager.h"
#include "engine/assets/NumberTable.h"
#include "engine/platform/Application.h"

namespace {

constexpr std::string_view kScore = "bestScore";
constexpr std::string_view kSurvival = "longestSurvival";

void Log(const std::string& line) {
    fmt::print(stderr, "records: {}\n", line);
}

PersonalRecords::Entry EntryOf(const engine::NumberTable& table, std::string_view mode) {
    PersonalRecords::Entry entry;
    // 1.8e19 lies just under 2^64 (about 1.845e19), so a score between the two bounds fits the
    // cast: -5 gives 0 and 1e30 gives UINT64_MAX.
    const double score = table.Get(mode, kScore, 0.0);
    // A hand-edited negative or huge score reads as the nearest score a battle can give.
    entry.bestScore = score <= 0.0 ? 0 : score >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(score);
    entry.longestSurvival = std::fmax(0.0, table.Get(mode, kSurvival, 0.0));
    return entry;
}

engine::NumberTable TableOf(const PersonalRecords::Table& records) {
    engine::NumberTable table;
    for (int i = 0; i < PersonalRecords::kModeCount; ++i) {
        const auto mode = static_cast<PersonalRecords::Mode>(i);
        auto& group = table.groups[std::string(PersonalRecords::ModeKey(mode))];
        group[std::string(kScore)] = static_cast<double>(records[i].bestScore);
        group[std::string(kSurvival)] = records[i].longestSurvival;
    }
    return table;
}

void KeepAside(const std::string& text, const std::string& why) {
    const auto aside = engine::Application::WriteAllText(PersonalRecords::kAsideName, text);
    Log(aside ? fmt::format("{} is not a records file ({}); kept it as {} and started afresh",
                            PersonalRecords::kFileName, why, PersonalRecords::kAsideName)
              : fmt::format("{} is not a records file ({}) and could not be kept aside: {}",
                            PersonalRecords::kFileName, why, aside.error));
}

}  // namespace

// Video is tested first, so a battle with both flags set counts as Video.
PersonalRecords::Mode PersonalRecords::CurrentMode() {
    if (GameManager::VideoMode) return Mode::Video;
    if (GameManager::DebugMode) return Mode::DebugStart;
    return Mode::Normal;
}

std::string_view PersonalRecords::ModeKey(Mode mode) {
    switch (mode) {
        case Mode::DebugStart:
            return "debug";
        case Mode::Video:
            return "video";
        case Mode::Normal:
            break;
    }
    return "normal";
}

bool PersonalRecords::HasPlace() {
    return !engine::Application::dataFolderPath().empty();
}

PersonalRecords::Table PersonalRecords::Load() {
    Table records{};
    // A first run has no file and gets zeros without a log line; a file that exists but fails to
    // read is reported below.
    if (!HasPlace() || !engine::Application::FileExists(kFileName)) return records;
    const std::optional<std::string> text = engine::Application::ReadAllText(kFileName);
    if (!text) {
        Log(fmt::format("{} cannot be read; records start afresh for this run", kFileName));
        return records;
    }
    const engine::NumberTable table = engine::ReadNumberTable(*text);
    if (table.status == engine::NumberTable::Status::Invalid) {
        // The old text must be copied aside before the next line puts an all-zero table in its
        // place.
        KeepAside(*text, table.error);
        engine::Application::WriteAllText(kFileName, engine::WriteNumberTable(TableOf(records)));
        return records;
    }
    for (int i = 0; i < kModeCount; ++i) records[i] = EntryOf(table, ModeKey(static_cast<Mode>(i)));
    return records;
}

PersonalRecords::Broken PersonalRecords::Submit(Mode mode, uint64_t score, double survivalSeconds) {
    // Without a data folder (the headless runner) nothing could outlive the run.
    if (!HasPlace()) return {};
    // The other modes' entries are loaded too, so saving one record carries them through.
    Table records = Load();
    Entry& entry = records[static_cast<int>(mode)];
    Broken broken;
    // Strictly greater: equalling a best of 500 is no new record.
    broken.score = score > entry.bestScore;
    // An infinite time would be a record nothing could beat, so only finite ones count.
    broken.survival = std::isfinite(survivalSeconds) && survivalSeconds > entry.longestSurvival;
    if (!broken.any()) return broken;
    if (broken.score) entry.bestScore = score;
    if (broken.survival) entry.longestSurvival = survivalSeconds;
    const auto saved =
        engine::Application::WriteAllText(kFileName, engine::WriteNumberTable(TableOf(records)));
    // A failed save is only logged; the caller still learns which records fell.
    if (!saved) Log(fmt::format("could not save {}: {}", kFileName, saved.error));
    return broken;
}
