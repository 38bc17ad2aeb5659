#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The player's best score and longest survival for each way of starting a battle, kept in
// records.json in the data folder so they outlive the game.
class PersonalRecords {
public:
    static constexpr std::string_view kFileName = "records.json";
    static constexpr std::string_view kAsideName = "records.json.bad";

    enum class Mode { Normal = 0, DebugStart = 1, Video = 2 };
    static constexpr int kModeCount = 3;

    struct Entry {
        uint64_t bestScore = 0;
        double longestSurvival = 0.0;  // seconds of battle time
    };
    using Table = std::array<Entry, kModeCount>;

    struct Broken {
        bool score = false;
        bool survival = false;
        bool any() const { return score || survival; }
    };

    // The mode of the running battle: video and debug starts are kept apart from normal play
    // so that their head starts never beat a fair record.
    static Mode CurrentMode();
    static std::string_view ModeKey(Mode mode);

    // The stored records; a file that is not a records file is kept aside and a fresh table
    // started, so one bad write never costs the player more than that file.
    static Table Load();
    // Records the end of a battle and saves when a record falls.
    static Broken Submit(Mode mode, uint64_t score, double survivalSeconds);
    // Records are kept only where the platform gives the game a data folder.
    static bool HasPlace();
};
