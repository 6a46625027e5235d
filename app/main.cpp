#include <cstdio>

#include "app/lib/Options.h"
#include "app/lib/Run.h"

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::ParseOptions(argc, argv);
    if (parsed.error) {
        std::fprintf(stderr, "beamrun: %s\n", parsed.error->c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    return app::Run(parsed.options);
}
