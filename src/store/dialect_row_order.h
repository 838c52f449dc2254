#pragma once

#include <QString>

class Dialect;

// The order in which the rows of a table without a key column were written,
// as a whole number: the operation log numbers its lines by it.
QString insertionOrder(const Dialect& dialect);
