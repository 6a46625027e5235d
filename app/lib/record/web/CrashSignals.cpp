// A page gets no fatal signals (a trap ends the module from the script's
// side), so nothing here can write what a crash leaves.
#include "app/lib/record/CrashGuard.h"

namespace app {

bool CrashGuard::Catches() {
    return false;
}

void CrashGuard::Install(const std::filesystem::path&, const std::filesystem::path&, bool) {}

void CrashGuard::Uninstall() {}

void CrashGuard::AtFrame(long) {}

}  // namespace app
