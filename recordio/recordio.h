// Fortran-style record I/O on numbered units: everything a program of this system uses.
#pragma once

#include "fixed_field.h"
#include "format.h"
#include "pair_reader.h"
#include "program.h"
#include "statements.h"
