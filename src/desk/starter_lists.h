#pragma once

class Database;

// The room types and payment methods a landlord starts with, so that the
// first room and the first check-in need no trip to the base data. Each is
// written only when its list is still empty.
void seedStarterLists(Database& db);
