#pragma once

#include "print_request.h"
#include "report.h"

#include <memory>

class TDM;

struct PreparedReport {
    std::unique_ptr<Report> report; // null when the print failed
    QString error;                  // the message to show when it failed
};

// Finds the template, fills it once per row and lays the pages out. Besides
// the row's columns and the named variables every template can use cs_comp
// and cs_lxdh (the company's name and telephone) and print_time.
PreparedReport prepareReport(const TDM& tdm, const PrintRequest& request);
