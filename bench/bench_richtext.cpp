// Rich-text parsing of hostile text: 200 KB of '<' with one '>' at the very end (typed into a
// field or pasted), against the same size of ordinary tagged text. A figure, never a pass or fail.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/text/RichText.h"

namespace {

void ParseText(benchmark::State& state, const std::string& text) {
    engine::RichTextBase base{};
    std::vector<engine::TextRun> runs;
    for (auto _ : state) {
        engine::ParseRichText(text, base, runs);
        benchmark::DoNotOptimize(runs.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void ManyOpenBracketsOneLateClose(benchmark::State& state) {
    std::string text(200 * 1024, '<');
    text.back() = '>';
    ParseText(state, text);
}

void OrdinaryTaggedText(benchmark::State& state) {
    std::string text;
    while (text.size() < 200 * 1024) text += "<color=#FFEB04>金币</color> +<b>25</b> <size=120%>x2</size> ";
    ParseText(state, text);
}

}  // namespace

BENCHMARK(ManyOpenBracketsOneLateClose)->Unit(benchmark::kMillisecond);
BENCHMARK(OrdinaryTaggedText)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
