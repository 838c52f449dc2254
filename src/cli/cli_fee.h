#pragma once

struct CliRun;

// luanqishe-cli fee: a supplementary fee document ("中途补交费用") for a
// rented room, as its entry dialog saves it; prints the written document.
int feeCommand(CliRun& run);
