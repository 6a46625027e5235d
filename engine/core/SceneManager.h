#pragma once
// Scenes registered by build index and built by code. Loading a scene
// replaces the objects of the last one (objects marked to survive stay).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace engine {

struct Scene {
    int buildIndex = -1;
    std::string name;
    bool IsValid() const { return buildIndex >= 0; }
};

// Progress of an asynchronous load. Progress climbs to 0.9 and holds there
// while allowSceneActivation is false; once allowed, the scene switches at the
// end of a frame and progress becomes 1.
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allow_; }
    void SetAllowSceneActivation(bool allow) { allow_ = allow; }
    // Raised once, when the operation completes.
    Event<AsyncOperation&> completed;

  private:
    friend class SceneManager;
    int buildIndex_ = -1;
    int framesLoading_ = 0;
    float progress_ = 0;
    bool allow_ = true;
    bool done_ = false;
};

class SceneManager {
  public:
    using Builder = std::function<void()>;

    // Registers the code that builds scene `buildIndex`.
    static void Register(int buildIndex, std::string name, Builder build);
    static bool IsRegistered(int buildIndex);
    static int sceneCountInBuildSettings();

    // Switches to the scene now when called outside a frame, otherwise at the
    // end of the current frame. Unknown indices are logged and ignored.
    static void LoadScene(int buildIndex);
    // Loads over a few frames; see AsyncOperation.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static Scene GetActiveScene();

    // Raised after a scene has been built and activated.
    static Event<Scene>& sceneLoaded();
};

}  // namespace engine
