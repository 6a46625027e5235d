#pragma once
// Resources by path: text files under the assets folder and object templates
// registered by code. A text path can never leave the assets folder.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;
class Transform;

// A reference to a registered template, as stored in fields the scene assembly sets.
class Prefab {
  public:
    Prefab() = default;
    explicit Prefab(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    // True when the path names a registered template.
    bool IsValid() const;
    explicit operator bool() const { return IsValid(); }
    bool operator==(const Prefab&) const = default;

  private:
    std::string path_;
};

class Resources {
  public:
    // Builds a fresh object tree under `parent` (may be null) and returns its root.
    using TemplateBuilder = std::function<GameObject*(Transform* parent)>;

    // Where text resources live. Defaults to $BEAMRUN_ASSETS, else ./assets.
    static void SetAssetsRoot(std::string root);
    static const std::string& assetsRoot();

    // The text at "<assets>/<path>" (".json" or ".txt" added when the bare
    // path has no file). Empty when missing, unreadable or outside the folder.
    static std::optional<std::string> LoadText(const std::string& path);
    // True when something is at that path (with the same extensions), even
    // when it cannot be read: tells a broken file from a missing one.
    static bool TextExists(const std::string& path);
    // Paths (as LoadText takes them, without extension) of every text file
    // under `folder`, sorted.
    static std::vector<std::string> LoadAllTextPaths(const std::string& folder);

    // Template registry.
    static void RegisterTemplate(const std::string& path, TemplateBuilder build);
    static bool HasTemplate(const std::string& path);
    // A handle to a registered template; invalid (and logged) when unknown.
    static Prefab LoadTemplate(const std::string& path);
    static std::vector<std::string> TemplatePaths();
};

// Builds a fresh tree from the template; nullptr (logged) when unknown. The
// tree's components wake together once it is complete.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation,
                        Transform* parent = nullptr);

}  // namespace engine
