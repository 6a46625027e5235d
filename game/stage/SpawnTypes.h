#pragma once
// Every kind of object a stage file can spawn, in one table: the type name
// stage files store, the tag its template's root carries (a scene capture
// reads the type back from it) and the path its template is registered at.
// The lane templates, the stage loader and the scene capture all read it.
#include <string>
#include <string_view>

enum class SpawnKind { Woman, Gate, MovingGate, Item, Money, Obstacle, MovingObstacle, FinishLine };

struct SpawnType {
    SpawnKind kind;
    const char* name;          // objectType in stage files; also the root object's name
    const char* tag;           // the root's tag
    const char* templatePath;  // folder + name, as the loader looks it up
};

// Ordered as the loader searches template folders; a tag shared by two rows
// is read back as the first.
inline constexpr SpawnType kSpawnTypes[] = {
    {SpawnKind::Gate, "Gate", "Gate", "Resources/Prefab/Gate/Gate"},
    {SpawnKind::MovingGate, "MovingGate", "MovingGate", "Resources/Prefab/Gate/MovingGate"},
    {SpawnKind::Item, "Item", "Item", "Resources/Prefab/Item/Item"},
    {SpawnKind::Money, "Money", "Money", "Resources/Prefab/Money/Money"},
    {SpawnKind::Woman, "Woman", "Woman", "Resources/Prefab/Girl/Woman"},
    {SpawnKind::Obstacle, "Obstacle", "Obstacle", "Resources/Prefab/Obstacle/Obstacle"},
    // Moves like a gate, so it carries that tag; the stage files name it by prefabPath.
    {SpawnKind::MovingObstacle, "MovingObstacle", "MovingGate",
     "Resources/Prefab/Obstacle/MovingObstacle"},
    {SpawnKind::FinishLine, "FinishLine", "FinishLine", "Resources/Prefab/Obstacle/FinishLine"},
};

constexpr const SpawnType& Spawn(SpawnKind kind) {
    for (const SpawnType& t : kSpawnTypes)
        if (t.kind == kind) return t;
    return kSpawnTypes[0];  // every kind has a row
}

// The row a stage file's type name means, or null for an unknown name.
inline const SpawnType* SpawnNamed(std::string_view name) {
    for (const SpawnType& t : kSpawnTypes)
        if (name == t.name) return &t;
    return nullptr;
}

// The row a captured object's tag stands for, or null.
inline const SpawnType* SpawnTagged(std::string_view tag) {
    for (const SpawnType& t : kSpawnTypes)
        if (tag == t.tag) return &t;
    return nullptr;
}

// The folder part of a row's template path, with its trailing slash.
inline std::string_view SpawnFolder(const SpawnType& t) {
    const std::string_view path = t.templatePath;
    return path.substr(0, path.rfind('/') + 1);
}
