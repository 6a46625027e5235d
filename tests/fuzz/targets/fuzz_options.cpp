// The command line: the input's bytes split at NUL into arguments, parsed as
// main() parses argv. Promises: nothing throws or crashes; a refusal names
// the option it is about; an accepted command line holds values in range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/lib/Options.h"
#include "tests/fuzz/targets/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"beamrun"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    if (size > 0) args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    app::ParseResult r;
    try {
        r = app::ParseOptions(int(args.size()), argv.data());
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string("the option parser threw: ") + e.what());
    }
    if (r.error) {
        bool named = false;
        for (size_t i = 1; i < args.size() && !named; ++i)
            named = r.error->find(args[i].empty() ? "''" : args[i]) != std::string::npos;
        FUZZ_CHECK(named, "a refusal that names no argument given: " + *r.error);
        return 0;
    }
    const app::Options& o = r.options;
    FUZZ_CHECK(o.runs >= 1, "runs below 1 accepted");
    FUZZ_CHECK(o.frames >= -1, "a negative frame limit accepted");
    for (const std::string* file : {&o.saveDir, &o.scriptFile, &o.eventsFile, &o.screenshotFile})
        FUZZ_CHECK(file->size() <= size, "a value that was not on the command line");
    return 0;
}
