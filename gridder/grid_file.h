// The two forms of a grid file: converter-ready rows of counts, or the labelled table.
#pragma once

#include "frequency_grid.h"
#include "recordio/fixed_field.h"

namespace gridder {

// ny records, record j holding the counts of Y class j over the X classes, separated by tab.
void write_converter_ready(int unit, const FrequencyGrid& grid, const recordio::FixedField<1>& tab);

// The file's name, the widths and class counts, the X-class header and one row per Y class.
void write_labelled(int unit, const FrequencyGrid& grid, const recordio::FixedField<24>& output,
                    const recordio::FixedField<1>& tab);

}  // namespace gridder
