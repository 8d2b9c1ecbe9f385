#include "batch/output_clash.h"

#include "batch/case_file.h"
#include "os/files.h"
#include "os/system_rules.h"

namespace batch {

std::string placeOf(os::Os& os, const std::string& path) {
    if (auto id = os.fileIdentity(path)) return "file " + *id;
    const size_t slash = path.find_last_of(os::pathSeparators());
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (auto dir = os.fileIdentity(os::directoryOf(path))) return "in " + *dir + " " + os::fileNameKey(name);
    return "path " + os::fileNameKey(path);  // in no folder there is: nothing to compare but the text
}

std::string firstClash(os::Os& os, const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
    std::vector<std::string> inputPlaces, outputPlaces;
    for (const RunFile& f : inputs) inputPlaces.push_back(placeOf(os, f.path));
    for (size_t i = 0; i < outputs.size(); ++i) {
        const std::string place = placeOf(os, outputs[i].path);
        std::string over;
        for (size_t k = 0; k < inputs.size() && over.empty(); ++k)
            if (place == inputPlaces[k]) over = inputs[k].role;
        for (size_t k = 0; k < i && over.empty(); ++k)
            if (place == outputPlaces[k]) over = "the output of " + outputs[k].role;
        if (!over.empty()) return outputs[i].role + " " + shownPath(outputs[i].path) + " would write over " + over;
        outputPlaces.push_back(place);
    }
    return "";
}

std::vector<RunFile> inputsOfCase(os::Os& os, const std::string& casePath, const std::string& vehicleFile) {
    std::vector<RunFile> inputs{{"the case file", casePath}};
    if (!vehicleFile.empty()) inputs.push_back({"the vehicle file", vehicleFile});
    if (auto impact = os::findDosFile(os, "Factor.Imp")) inputs.push_back({"Factor.Imp", *impact});
    return inputs;
}

}  // namespace batch
