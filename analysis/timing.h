// Timing and report values of the last analysis: taken from the clock when
// the analysis starts and ends (progress/progress.h runTimedAnalysis), read
// by the report.
#pragma once

#include <string>

namespace analysis {

struct Timing {
    float startTime = 0;       // clock seconds since midnight
    float endTime = 0;
    float elapsedMinutes = 0;  // a whole number
    std::string reportDate;    // MM-DD-YYYY
    std::string reportTime;    // HH:MM
    std::string reportFileName;  // the form's file name; "lpt1:" while the printed copy is made
};

}  // namespace analysis
