// beamroll-batch CASE.json [-o REPORT] [--json FILE] [--png FILE]
#include <exception>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "platform/os.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
    platform::Os& os = platform::hostOs();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = batch::parseArguments(args, error);
    if (!options) {
        os.writeStandardError("beamroll-batch: " + error + "\n");
        return batch::kUsageOrFileError;
    }
    int code;
    try {
        code = batch::runCase(os, platform::readSettings(os), *options, error);
    } catch (const std::exception& e) {
        // Nothing the case file holds should get here; if something does,
        // it is still one line and a status, not an abort.
        error = std::string("the case could not be run: ") + e.what();
        code = batch::kUsageOrFileError;
    }
    if (code != batch::kDone) os.writeStandardError("beamroll-batch: " + error + "\n");
    return code;
}
