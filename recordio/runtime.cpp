// The unit table with units 0, 5 and 6 preconnected to standard error, input and output.
#include "runtime.h"

#include <atomic>
#include <stdexcept>

namespace recordio {

UnitTable::UnitTable() {
    for (int n = 0; n < count; ++n) units_[static_cast<std::size_t>(n)] = new Unit(n);  // live for the whole run
    units_[0]->connect(2, {});
    units_[5]->connect(0, {});
    units_[6]->connect(1, {});
}

Unit& UnitTable::operator[](int number) {
    if (number < 0 || number >= count) throw std::out_of_range("unit number " + std::to_string(number));
    return *units_[static_cast<std::size_t>(number)];
}

void UnitTable::emergency_close_all() noexcept {
    for (Unit* u : units_) u->emergency_close();
}

namespace {
std::atomic<UnitTable*> the_table{nullptr};
}

UnitTable* UnitTable::existing() { return the_table.load(); }

UnitTable& units() {
    static UnitTable* table = [] {
        auto* made = new UnitTable;  // never destroyed: an ending may come at exit
        the_table.store(made);
        return made;
    }();
    return *table;
}

std::string& record_buffer() {
    static std::string buffer;
    return buffer;
}

}  // namespace recordio
