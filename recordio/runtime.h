// The run-wide state of the record I/O: the unit table and what the latest statement was.
#pragma once

#include <array>
#include <string>

#include "format.h"
#include "unit.h"

namespace recordio {

class UnitTable {
public:
    static constexpr int count = 100;

    UnitTable();
    // The unit of a number 0 .. 99; throws std::out_of_range for any other.
    Unit& operator[](int number);

    // For the endings of a run: every file unit written out and closed, system calls only.
    void emergency_close_all() noexcept;

    // The table once it has been made, or null before: an ending may come before the first
    // statement, and must not make the table then.
    static UnitTable* existing();

private:
    std::array<Unit*, count> units_{};
};

UnitTable& units();

// A record being built, reused by every statement so that no statement allocates.
std::string& record_buffer();

}  // namespace recordio
