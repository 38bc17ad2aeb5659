/*
 * Command line front end with two jobs: rendering a recipe book to WAV files, or printing
 * measurements of existing ones. RunCli picks the job from the first argument and turns failures
 * into exit codes. Streams are passed in, so all output goes where the caller wants it.
 */
#include "soundgen/Cli.h"

#include <exception>
#include <filesystem>

#include "soundgen/Analysis.h"
#include "soundgen/RecipeError.h"
#include "soundgen/RecipeParser.h"
#include "soundgen/Renderer.h"
#include "soundgen/Wav.h"

namespace soundgen {

namespace {

constexpr const char* kUsage =
    "usage: soundgen <recipes.json> <output-dir>\n"
    "       soundgen --analyze <file.wav>...\n";

int AnalyzeFiles(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const std::string& file : files) {
        try {
            WavData wav = ReadWav(file);
            std::vector<double> mono;
            // Samples of the channels are interleaved, so stepping by the channel count picks the
            // first channel only: 0, 2, 4 for stereo.
            for (std::size_t i = 0; i < wav.samples.size(); i += static_cast<std::size_t>(wav.channels))
                mono.push_back(wav.samples[i]);
            out << FormatStats(std::filesystem::path(file).stem().string(), Analyze(mono, wav.sampleRate))
                << '\n';
        } catch (const WavError& e) {
            // One unreadable file does not stop the others; it only makes the final status 1.
            err << "soundgen: " << e.what() << '\n';
            status = 1;
        }
    }
    return status;
}

int Generate(const std::string& recipeFile, const std::filesystem::path& outDir, std::ostream& out) {
    RecipeBook book = LoadRecipes(recipeFile);
    // Render everything before writing anything, so a bad recipe leaves the old files intact.
    std::vector<std::vector<double>> clips;
    // The position in this list becomes the number in the file name, so reordering sounds in the
    // recipe renames their files.
    for (const Sound& sound : book.sounds) clips.push_back(RenderSound(sound, book.peakDb));
    std::vector<double> music;
    if (book.music) music = RenderMusic(*book.music);

    std::filesystem::create_directories(outDir);
    for (std::size_t i = 0; i < clips.size(); ++i)
        WriteWav(outDir / SoundFileName(static_cast<int>(i)), WavData{44100, 1, 16, std::move(clips[i])});
    if (book.music) WriteWav(outDir / "music.wav", WavData{44100, 1, 16, std::move(music)});
    // The clips' samples have been moved out by now, but the outer vector keeps its size, so the
    // count is still right.
    out << "soundgen: wrote " << clips.size() << " sounds" << (book.music ? " and music" : "") << " to "
        << outDir.string() << '\n';
    return 0;
}

}  // namespace

std::string SoundFileName(int index) {
    std::string digits = std::to_string(index);
    // Pads to at least two digits: 7 becomes "07", while 123 stays as it is.
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return "sfx" + digits + ".wav";
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    if (!args.empty() && args[0] == "--analyze") {
        if (args.size() < 2) {
            err << kUsage;
            return 2;
        }
        return AnalyzeFiles({args.begin() + 1, args.end()}, out, err);
    }
    if (args.size() != 2) {
        err << kUsage;
        return 2;
    }
    // The specific handlers must stay ahead of std::exception, which would otherwise catch
    // filesystem errors first and call them unexpected.
    try {
        return Generate(args[0], args[1], out);
    } catch (const RecipeError& e) {
        err << "soundgen: " << e.what() << '\n';
    } catch (const WavError& e) {
        err << "soundgen: " << e.what() << '\n';
    } catch (const std::filesystem::filesystem_error& e) {
        err << "soundgen: " << e.what() << '\n';
    } catch (const std::exception& e) {
        err << "soundgen: unexpected failure: " << e.what() << '\n';
    }
    return 1;
}

}  // namespace soundgen
