#pragma once
// Calling a component's method by the name a scene chose. C++ has no
// reflection, so each component class that offers methods to be called this
// way registers a table of its public parameterless methods by name; a call
// looks the name up in the table of the component's run-time class only. A
// name that is not in the table calls nothing.
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace shell {

class PublicMethods {
  public:
    // Registers (or replaces) the table of class T.
    template <class T>
    static void Register(std::vector<std::pair<std::string, void (T::*)()>> methods) {
        std::vector<Entry> entries;
        for (auto& [name, method] : methods)
            entries.push_back(
                {name, [m = method](engine::Component& c) { (static_cast<T&>(c).*m)(); }});
        Set(std::type_index(typeid(T)), std::move(entries));
    }
    // Calls `name` on `target`; false when its class has no such public method.
    static bool Invoke(engine::Component& target, std::string_view name);
    // The names offered by `target`'s class.
    static std::vector<std::string> Names(const engine::Component& target);

  private:
    struct Entry {
        std::string name;
        std::function<void(engine::Component&)> call;
    };
    static void Set(std::type_index type, std::vector<Entry> entries);
};

}  // namespace shell
