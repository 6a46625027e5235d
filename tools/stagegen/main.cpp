// Writes Stage_1.json .. Stage_30.json into the folder given (assets/StageData).
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/stagegen/StageGen.h"
#include "tools/stagegen/StagePlan.h"

// Exits with 2 on a wrong argument count and 1 at the first file that fails, leaving the stages
// already written in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: stagegen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (int n = 1; n <= stagegen::kStageCount; ++n) {
        const std::string path = dir + "/" + stagegen::StageFileName(n);
        // Binary mode keeps "\n" unchanged on Windows, so the bytes match across platforms.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << stagegen::GenerateStage(n);
        // Closing first flushes the buffer, so the check below also catches late write errors.
        out.close();
        if (!out) {
            std::fprintf(stderr, "stagegen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("stagegen: wrote %d stages to %s\n", stagegen::kStageCount, dir.c_str());
    return 0;
}
