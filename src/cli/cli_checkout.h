#pragma once

struct CliRun;

// luanqishe-cli checkout: the check-out of a rented room, as the check-out
// window does it, printing the written tf row as JSON.
int checkoutCommand(CliRun& run);
extern const char* const kCheckoutUsage;
