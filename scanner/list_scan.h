// Scanning a gridder sample list and every sample file that it names, as xybinner would read them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grid_extent.h"
#include "sample_scan.h"

namespace scanner {

// What is wrong with a record of the list; every kind but not_txt stops xybinner there.
enum class RecordFinding {
    blank_name,     // a blank line: the name is sixteen blanks and ".txt"
    short_name,     // a name shorter than 20 characters: its stem ends in blanks
    not_txt,        // columns 17-20 are not ".txt": the stem and ".txt" is read all the same
    same_stem,      // the first 16 characters of an earlier record: its grid file exists by then
    grid_exists,    // the grid file's name is taken in the folder (a file, a folder, a link, a FIFO)
    sample_missing, // the sample file cannot be opened
    not_a_file,     // the sample's name is a device or a FIFO: not read, as it may never end
    list_bom,       // the list starts with a byte-order mark: the first name begins with its bytes
};

struct RecordScan {
    std::int64_t line = 0;
    std::string record;  // the record's 20 columns, as xybinner reads them
    std::string input;   // the sample file that xybinner opens (20 characters)
    std::string output;  // the grid file that it creates (24 characters)
    std::vector<RecordFinding> findings;
    std::int64_t same_stem_as = 0;  // same_stem: the line of the earlier record
    std::string open_message;       // sample_missing: the OPEN's message
    // When the sample file could be opened, and was not scanned for an earlier record.
    std::optional<SampleScan> sample;

    bool has(RecordFinding kind) const;
};

struct ListScan {
    std::string error;  // the list could not be opened or read: the message
    std::int64_t records = 0;
    // The folder has no write permission: xybinner cannot create the grid files.
    bool folder_read_only = false;
};

// Takes each record's scan as soon as it is done; the scan keeps only the stems seen.
using RecordSink = std::function<void(const RecordScan&)>;

// Reads the list with xybinner's READ of "(A20)" and each sample file it names (units 14 and
// 15, as xybinner, the values carried from one sample to the next as xybinner carries them);
// looks up each grid file's name in the folder without opening anything there. With `typed`,
// each pair that a record's scan counts is handed to it as typed, before the record's scan.
ListScan scan_list(std::string_view list_name, const std::optional<GridExtent>& grid, const ClassEdges* edges,
                   const RecordSink& each, const PairSink* typed = nullptr);

}  // namespace scanner
