// Timing and report values of the last analysis: taken by the progress
// display when the analysis starts and ends, read by the report.
#pragma once

#include <cstdint>
#include <string>

namespace analysis {

struct Timing {
    float startTime = 0;       // clock seconds since midnight
    float endTime = 0;
    float elapsedMinutes = 0;  // a whole number
    std::string reportDate;    // MM-DD-YYYY
    std::string reportTime;    // HH:MM
    std::string reportFileName;
    int16_t printerFlag = 0;   // 1 while the printed copy is written
};

}  // namespace analysis
