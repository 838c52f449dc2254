#pragma once

// Turns fuzz bytes into a parsed sheet, the way the readers hand one to the
// import steps: rows of text cells, any count, any content. A 0x1e byte ends
// a row, 0x1f ends a cell; a cell of 0x01 and two more bytes is a number
// written the way the readers write numbers (short, integral, or a spreadsheet
// date serial), so typical cells are reached as often as odd ones.
#include "sheet_reader.h"

#include <QString>

#include <cstddef>
#include <cstdint>

inline sheet::Sheet sheetFromBytes(const uint8_t* data, size_t size) {
    sheet::Sheet s;
    QStringList row;
    QByteArray cell;
    const auto endCell = [&] {
        if (cell.size() == 3 && cell[0] == '\x01') {
            const int n = (static_cast<uint8_t>(cell[1]) << 8) | static_cast<uint8_t>(cell[2]);
            row << QString::number(n % 3 == 0 ? 40000 + n : n % 3 == 1 ? n % 40 : n / 7.0);
        } else {
            row << QString::fromUtf8(cell);
        }
        cell.clear();
    };
    for (size_t i = 0; i < size && s.rows.size() < 4000; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\x1f') {
            endCell();
        } else if (c == '\x1e') {
            endCell();
            s.rows.push_back(row);
            row.clear();
        } else {
            cell.append(c);
        }
    }
    endCell();
    s.rows.push_back(row);
    return s;
}
