// The converter run: banner, options, the age pass, the conversion pass, the closing line.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "build_profile.h"
#include "kit/program_name.h"
#include "kit/version.h"
#include "options.h"
#include "point_file.h"
#include "rules/point_file_names.h"
#include "recordio/recordio.h"

namespace {

using recordio::close;
using recordio::FixedField;
using recordio::Format;
using recordio::list_io;
using recordio::open;
using recordio::read;
using recordio::read_or_end;
using recordio::Status;
using recordio::write;
using converter::profile;

const Format a17("(A17)");
const Format sample_format("(F6.3,1X,A24)");

void write_banner() {
    static constexpr std::string_view stars = "**************************************************";
    static constexpr std::string_view frame = "*                                                *";
    write(6, list_io, stars);
    write(6, list_io, frame);
    write(6, list_io, profile.title);
    write(6, list_io, "*      Preparing gridded data for Voxler         *");
    write(6, list_io, frame);
    write(6, list_io, profile.credit);
    write(6, list_io, profile.version);
    write(6, list_io, frame);
    write(6, list_io, profile.species);
    write(6, list_io, "*       With normalization of frequency          *");
    write(6, list_io, frame);
    write(6, list_io, stars);
}

// Asks the question until the answer is one of the options 1 .. highest.
std::int32_t ask_option(std::span<const std::string_view> question, std::int32_t highest,
                        std::string_view refusal) {
    for (;;) {
        for (const std::string_view line : question) write(6, list_io, line);
        std::int32_t option = 0;
        read(5, list_io, option);
        if (option >= 1 && option <= highest) return option;
        write(6, list_io, refusal);
    }
}

std::int32_t ask_scaling() {
    static constexpr std::array<std::string_view, 5> question = {
        ". . .With scaling of X,Y,Z axes ?. . .",
        "Choose an option (1, 2 or 3)",
        "1=with scaling X,Y,Z AND with normalization F",
        "2=without scaling X,Y,Z but with normalization F",
        "3=without scaling X,Y,Z AND without normalization F",
    };
    return ask_option(question, 3, "The scaling option must be 1, 2 or 3");
}

std::int32_t ask_output() {
    static constexpr std::array<std::string_view, 5> question = {
        " ",
        ". . .Options for output. . .",
        "Choose an option (1 or 2)",
        "1=Separate file for each sample",
        "2=All samples combined in one single file",
    };
    return ask_option(question, 2, "The output option must be 1 or 2");
}

// Under scaling option 1, Z is divided by zmax, which therefore must not be 0.
float ask_zmax(std::int32_t ans) {
    for (;;) {
        write(6, list_io, ". . .Enter the maximum age common to all cores. . .");
        float zmax = 0;
        read(5, list_io, zmax);
        if (ans != 1 || zmax != 0.0f) return zmax;
        write(6, list_io, "The maximum age must not be 0 with option 1");
    }
}

void cubestacker() {
    static const Format max_age_format("('The maximum age is ',F6.3,' Ma')");
    static const Format closing_format("('. . .',I3,' files treated. . .')");
    FixedField<17> list;
    FixedField<24> input;
    FixedField<27> output;
    converter::Options options;
    options.tab = ",";

    write_banner();
    write(6, list_io, ". . .Enter the list with samples. . .");
    write(6, list_io, "    (max 17 chars including the");
    write(6, list_io, "          appendix .txt");
    read(5, a17, list);
    options.ans = ask_scaling();
    options.bans = ask_output();

    // The age pass: the largest age of the list is shown, nothing else uses it.
    float age = 0;
    float maxage = 0.0f;
    open(13, list, Status::old_file);
    while (read_or_end(13, sample_format, age, input)) {
        if (age > maxage) maxage = age;
    }
    close(13);
    write(6, max_age_format, maxage);
    options.zmax = ask_zmax(options.ans);

    if (options.bans == 2) {
        output = rules::combined_name(options.ans);
        open(16, output, Status::new_file);
    }

    // The conversion pass reads the list afresh from its first record.
    converter::PointFileWriter points(profile);
    std::int32_t p = 0;
    open(14, list, Status::old_file);
    while (read_or_end(14, sample_format, age, input)) {
        ++p;
        points.convert(age, input, options);
    }
    if (options.bans == 2) p = 1;  // the one combined file
    // The point files still open write out their records first: a failure is reported before
    // the count, the count shown is on disk, and closing the window at the pause loses nothing.
    recordio::flush_all_units();
    write(6, closing_format, p);
    recordio::pause("200");
    recordio::stop();
}

// What --help prints: the version, the build's grid, what the dialogue asks, and where the guide is.
std::string help_text() {
    const std::string name(kit::program_name);
    std::string text = kit::version_text(name);
    text += "\nUsage: " + name + "\n       " + name + " --version | --help\n\n";
    text += "Turns the grid files of a converter sample list, each of " + std::to_string(profile.nrow) +
            " rows of " + std::to_string(profile.ncol) + " counts,\n";
    text += R"(into X,Y,Z,F point records: class centres, minus the age, frequency. Takes no arguments:
it asks at the console, one answer a line (answers may also come from a file):

  LIST      the converter sample list (a name of up to 17 characters): a sample a line,
            its age in Ma in columns 1-6, a blank, its grid file in columns 8-31
  1, 2, 3   1: X, Y, Z scaled and F normalised; 2: F normalised; 3: neither
  1 or 2    1: a point file per sample (STEM_XYZFsn.txt, _XYZFn.txt, _XYZF.txt);
            2: all samples in one (ALL_XYZFsn.txt, ALL_XYZFn.txt, ALL_XYZF.txt)
  ZMAX      the maximum age common to all cores (it names the list's largest first)

An existing file is never overwritten. It ends with the count of files treated and a
pause: type go and press Enter.

The user guide: )";
    text += kit::guide_place;
    text += "\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = kit::answer_only_argument(argc, argv, kit::program_name, help_text)) return *status;
    return recordio::run_program(cubestacker);
}
