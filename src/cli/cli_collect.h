#pragma once

struct CliRun;

// luanqishe-cli collect: the collection of the window "租户交钱" for one bill,
// named by its id or by its room (and month); prints the collected bill.
int collectCommand(CliRun& run);
