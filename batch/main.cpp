// beamroll-batch CASE.json [-o REPORT] [--json FILE] [--png FILE]
#include <iostream>

#include "batch/batch.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = batch::parseArguments(args, error);
    if (!options) {
        std::cerr << "beamroll-batch: " << error << "\n";
        return batch::kUsageOrFileError;
    }
    int code = batch::runCase(*options, error);
    if (code != batch::kDone) std::cerr << "beamroll-batch: " << error << "\n";
    return code;
}
