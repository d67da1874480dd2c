// Point files read back into samples: the records of each sample, and those left out.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "variant.h"

namespace viewer {

struct PointRecord {
    double x, y, z, f;
    long line;  // in its file, from 1
};

// One sample: a run of records in one file that starts at the grid's first cell (the
// converters write every sample from its first cell on) or at a change of Z.
struct Sample {
    std::string file;    // the file's name as given
    std::string name;    // the file's stem; with "#2" and on for a file that holds several samples
    std::string z_text;  // Z as the file writes it, say "-2.500"
    double z = 0;
    std::vector<PointRecord> records;
    std::string age;     // the age in Ma as the converter's list holds it (--ages); empty when not given
    std::string label;   // the sample's own name from the table of stems (--names); empty when not given
};

// A record with a field of asterisks: a value too wide for the converter's field.
struct SkippedRecord {
    std::string file;
    long line;
    std::string fields;  // "Z", "F" or "Z and F"
};

// A file the stack was read from: its name as given and the SHA-256 of every byte read from it.
struct SourceFile {
    std::string path;
    std::string sha256;  // 64 lowercase hex digits
};

struct Stack {
    Variant variant;
    std::vector<Sample> samples;
    std::vector<SkippedRecord> skipped;
    std::vector<SourceFile> files;  // in the order given
};

// A file that cannot be read as point records, or files that do not make one stack.
class PointFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's name without its folder.
std::string base_name(const std::string& path);

// Reads the files into one stack; the variant is `given`, or told by every file's name.
Stack read_stack(const std::vector<std::string>& paths, std::optional<Variant> given);

}  // namespace viewer
