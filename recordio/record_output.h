// The record a WRITE is building, and the one way every WRITE ends.
#pragma once

#include <string>

#include "unit.h"

namespace recordio {

class RecordOutput {
public:
    explicit RecordOutput(Unit& unit);

    std::string& line() { return line_; }
    // The line goes to the unit as one record, and a new one begins.
    void emit();
    // Ends the WRITE: its last record goes to the unit, and a console's to the stream at once.
    void finish();

private:
    Unit& unit_;
    std::string& line_;
};

}  // namespace recordio
