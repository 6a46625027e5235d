/*
 * Parses the command line, then either reports an error, prints help or version text, or hands
 * over to Run, whose result becomes the exit status.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/lib/Options.h"
#include "app/lib/Run.h"

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::ParseOptions(argc, argv);
    if (parsed.error) {
        std::fprintf(stderr, "beamrun: %s\n", parsed.error->c_str());
        return 2;
    }
    if (parsed.options.help || parsed.options.version) {
        const std::string text = parsed.options.help ? app::HelpText() : app::VersionText();
        // Output may sit in stdio's buffer, so without the flush a full disk would go unnoticed
        // and still exit 0.
        if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "beamrun: cannot write to standard output: %s\n",
                         std::strerror(errno));
            return 2;
        }
        return 0;
    }
    return app::Run(parsed.options);
}
