/*
 * Builds the record message from the broken flags and writes it to the text, if there is one.
 */
#include "Script/UI/RecordLine.h"

#include "engine/ui/Text.h"

void RecordLine::Describe(engine::TypeBuilder<RecordLine>& t) {
    t.Field("LineText", &RecordLine::LineText);
}

std::string RecordLine::Compose(PersonalRecords::Broken broken) {
    if (!broken.any()) return {};
    std::string line = "<color=yellow>new record</color>:";
    if (broken.score) line += " best score";
    // Joins the two parts only when both fell: "new record: best score and longest survival".
    if (broken.score && broken.survival) line += " and";
    if (broken.survival) line += " longest survival";
    return line;
}

void RecordLine::Show(PersonalRecords::Broken broken) {
    if (engine::Text* text = LineText.get()) text->text = Compose(broken);
}
