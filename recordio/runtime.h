// The run-wide state of the record I/O: the table of units, made on first use, and the record buffer every statement reuses.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "unit.h"

namespace recordio {

class UnitTable {
public:
    static constexpr int count = 100;

    UnitTable();
    // The unit of a number 0 .. 99 (the statements check the number first).
    Unit& operator[](int number) { return *units_[static_cast<std::size_t>(number)]; }
    // The unit of a number, or null when no unit has that number: the one check of a number.
    Unit* find(int number) { return number >= 0 && number < count ? units_[static_cast<std::size_t>(number)] : nullptr; }

    // For the endings of a run: every file unit written out and closed, system calls only.
    void emergency_close_all() noexcept;

    // The table once it has been made, or null before: an ending may come before the first
    // statement, and must not make the table then.
    static UnitTable* existing();

private:
    std::array<Unit*, count> units_{};
};

// The table, made on first use; every statement asks for it, so the made table is one load away.
UnitTable& make_units();
namespace detail {
inline std::atomic<UnitTable*> made_table{nullptr};
}
inline UnitTable* UnitTable::existing() { return detail::made_table.load(std::memory_order_acquire); }

inline UnitTable& units() {
    UnitTable* table = UnitTable::existing();
    return table != nullptr ? *table : make_units();
}

// A record being built, reused by every statement so that no statement allocates.
std::string& record_buffer();

}  // namespace recordio
