/*
 * Keeps one table of callable entries per class, keyed by run-time type, which Set fills and
 * Invoke and Names read.
 */
#include "shell/consent/PublicMethods.h"

#include <map>

namespace shell {
namespace {

// A template because Entry is private to PublicMethods and cannot be named out here; the member
// functions supply it as E.
template <class E>
std::map<std::type_index, std::vector<E>>& Tables() {
    static std::map<std::type_index, std::vector<E>> tables;
    return tables;
}

}  // namespace

void PublicMethods::Set(std::type_index type, std::vector<Entry> entries) {
    Tables<Entry>()[type] = std::move(entries);
}

bool PublicMethods::Invoke(engine::Component& target, std::string_view name) {
    const auto it = Tables<Entry>().find(std::type_index(typeid(target)));
    if (it == Tables<Entry>().end()) return false;
    // The first entry with a matching name wins, so a duplicate further down is not reached.
    for (const Entry& e : it->second) {
        if (e.name != name) continue;
        e.call(target);
        return true;
    }
    return false;
}

std::vector<std::string> PublicMethods::Names(const engine::Component& target) {
    std::vector<std::string> names;
    const auto it = Tables<Entry>().find(std::type_index(typeid(target)));
    if (it != Tables<Entry>().end())
        for (const Entry& e : it->second) names.push_back(e.name);
    return names;
}

}  // namespace shell
