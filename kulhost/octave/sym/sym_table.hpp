// The sym functions' table as the build wrote it from the package kulsym
// (write_sym_table.py): what loading the package installs, before Python
// starts, which it does on the first use of a sym or Python value.
#pragma once

namespace kuloct::sym {

struct TableRow {
  const char *name;
  const char *help;
  bool numeric; // answers a call on plain numbers with numbers (heaviside(0) is 0.5)
};
// By name; the last row's name is null.
extern const TableRow tableRows[];

} // namespace kuloct::sym
