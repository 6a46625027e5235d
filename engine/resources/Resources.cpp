/*
 * Serves text files from one root folder and object trees from a registry of builder functions,
 * both held in a single function-local State. Text requests pass through Inside, which turns a
 * relative name into a canonical path or refuses it, before a file is opened or a folder listed.
 * Instantiate looks the prefab's path up in the registry at the time of the call, so a Prefab is
 * no more than a name. An engine reset restores the starting root and empties the registry.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/EngineReset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct State {
    std::string root;
    std::map<std::string, Resources::TemplateBuilder> templates;
};

std::string StartRoot() {
    const char* env = std::getenv("BEAMRUN_ASSETS");
    // An unset and an empty variable both select the default folder.
    return env && *env ? env : "assets";
}

void ResetResources();

State& S() {
    static State s = [] {
        State st;
        st.root = StartRoot();
        return st;
    }();
    // Registers the reset once, on the first use of the state, so no start-up call is needed.
    static const bool resets = (AddEngineReset(ResetResources), true);
    (void)resets;
    return s;
}

// A template left by one test would build its stand-ins in the next.
void ResetResources() {
    S().root = StartRoot();
    S().templates.clear();
}

// Resolves a relative path inside the root, refusing anything that escapes it.
std::optional<fs::path> Inside(const std::string& relative) {
    if (relative.empty()) return fs::path(S().root);
    const fs::path rel(relative);
    if (rel.is_absolute()) return std::nullopt;
    // Refused even where the result would stay inside: "a/../b" fails although it names "b".
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(S().root, ec);
    // The weak form accepts a tail that does not exist yet, so LoadText can resolve a bare name
    // before it adds an extension.
    const fs::path full = fs::weakly_canonical(root / rel, ec);
    if (ec) return std::nullopt;
    // Symlinks could still lead out: compare the canonical prefixes.
    auto r = root.begin(), f = full.begin();
    // Compares whole path components: with the root /data/assets, /data/assets2/x fails at
    // "assets2", where a plain string prefix test would let it pass.
    for (; r != root.end(); ++r, ++f)
        if (f == full.end() || *r != *f) return std::nullopt;
    return full;
}

}  // namespace

bool Prefab::IsValid() const {
    return Resources::HasTemplate(path_);
}

void Resources::SetAssetsRoot(std::string root) {
    S().root = std::move(root);
}
const std::string& Resources::assetsRoot() {
    return S().root;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto base = Inside(path);
    if (!base) {
        Log::Warning("Resources: refused the path '" + path + "' (outside the assets folder)");
        return std::nullopt;
    }
    // The bare name goes first, so an exact file wins over the same name with an extension; a
    // folder of that name is passed over.
    for (const char* ext : {"", ".json", ".txt"}) {
        fs::path candidate = *base;
        candidate += ext;
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        // With its extension the name may be a symlink that the first check did not resolve, so
        // the candidate is checked again. A target outside the root gives a relative path that
        // starts with "..", which Inside refuses.
        if (!Inside(fs::relative(candidate, fs::weakly_canonical(S().root), ec).string()))
            return std::nullopt;
        std::ifstream in(candidate, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    return std::nullopt;
}

bool Resources::TextExists(const std::string& path) {
    auto base = Inside(path);
    if (!base) return false;
    for (const char* ext : {"", ".json", ".txt"}) {
        fs::path candidate = *base;
        candidate += ext;
        std::error_code ec;
        // A folder counts here, although LoadText would skip it.
        if (fs::exists(candidate, ec)) return true;
    }
    return false;
}

std::vector<std::string> Resources::LoadAllTextPaths(const std::string& folder) {
    std::vector<std::string> out;
    auto dir = Inside(folder);
    std::error_code ec;
    if (!dir || !fs::is_directory(*dir, ec)) return out;
    const fs::path root = fs::weakly_canonical(S().root, ec);
    for (const auto& entry : fs::recursive_directory_iterator(*dir, ec)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".json" && ext != ".txt") continue;
        fs::path rel = fs::relative(entry.path(), root, ec);
        // "a.json" and "a.txt" both come out as "a", so the list can hold a name twice.
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder build) {
    // Registering a path again replaces its builder.
    S().templates[path] = std::move(build);
}

bool Resources::HasTemplate(const std::string& path) {
    return S().templates.count(path) > 0;
}

Prefab Resources::LoadTemplate(const std::string& path) {
    if (!HasTemplate(path)) Log::Warning("Resources: no template at '" + path + "'");
    return Prefab(path);
}

std::vector<std::string> Resources::TemplatePaths() {
    std::vector<std::string> out;
    for (const auto& [path, _] : S().templates) out.push_back(path);
    return out;
}

namespace {
// Builds the template's tree under `parent`; the caller holds the BuildScope.
GameObject* Build(const Prefab& prefab, Transform* parent) {
    auto it = S().templates.find(prefab.path());
    if (it == S().templates.end()) {
        Log::Error("Instantiate: no template at '" + prefab.path() + "'");
        return nullptr;
    }
    GameObject* root = it->second(parent);
    // The builder may have left its root elsewhere, so the requested parent is enforced here.
    if (root && parent && root->transform().parent() != parent)
        root->transform().SetParent(parent, false);
    return root;
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    BuildScope scope;  // the whole tree wakes once it is complete
    return Build(prefab, parent);
}

GameObject* Instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation,
                        Transform* parent) {
    BuildScope scope;  // placed before it wakes
    GameObject* root = Build(prefab, parent);
    if (!root) return nullptr;
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    return root;
}

}  // namespace engine
