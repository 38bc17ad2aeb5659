/*
 * Loads the saved records once on activation and writes them to the text as one line per mode that
 * has a result.
 */
#include "Title/Script/UI/RecordsBoard.h"

#include <fmt/core.h>

#include "engine/ui/Text.h"

namespace {

std::string_view ModeTitle(PersonalRecords::Mode mode) {
    switch (mode) {
        case PersonalRecords::Mode::DebugStart:
            return "debug start";
        case PersonalRecords::Mode::Video:
            return "video";
        case PersonalRecords::Mode::Normal:
            break;
    }
    // Normal, and a value outside the enum, end here.
    return "normal";
}

}  // namespace

void RecordsBoard::Describe(engine::TypeBuilder<RecordsBoard>& t) {
    t.Field("BoardText", &RecordsBoard::BoardText);
}

void RecordsBoard::OnActivate() {
    if (engine::Text* text = BoardText.get()) text->text = Compose(PersonalRecords::Load());
}

std::string RecordsBoard::Compose(const PersonalRecords::Table& records) {
    std::string board = "<color=yellow>records</color>";
    bool any = false;
    for (int i = 0; i < PersonalRecords::kModeCount; ++i) {
        const PersonalRecords::Entry& e = records[i];
        // A mode is skipped only when both values are empty: a score of 0 with 12.5 seconds
        // survived still prints "normal: 0 pts, 12.5 s".
        if (e.bestScore == 0 && e.longestSurvival <= 0.0) continue;
        any = true;
        board += fmt::format("\n{}: {} pts, {:.1f} s", ModeTitle(static_cast<PersonalRecords::Mode>(i)),
                             e.bestScore, e.longestSurvival);
    }
    // Without this the title would stand alone over an empty board.
    if (!any) board += "\nno records yet";
    return board;
}
