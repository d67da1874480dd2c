// The unit table with units 0, 5 and 6 preconnected to standard error, input and output.
#include "runtime.h"

#include <atomic>

namespace recordio {

UnitTable::UnitTable() {
    for (int n = 0; n < count; ++n) units_[static_cast<std::size_t>(n)] = new Unit();  // live for the whole run
    units_[0]->connect(2, {});
    units_[5]->connect(0, {});
    units_[6]->connect(1, {});
}

void UnitTable::emergency_close_all() noexcept {
    for (Unit* u : units_) u->emergency_close();
}

UnitTable& make_units() {
    static UnitTable* table = [] {
        auto* made = new UnitTable;  // never destroyed: an ending may come at exit
        detail::made_table.store(made, std::memory_order_release);
        return made;
    }();
    return *table;
}

std::string& record_buffer() {
    static std::string buffer;
    return buffer;
}

}  // namespace recordio
