/*
 * Compares the notice with the row's direct children each frame and toggles it only on a
 * difference; with either reference gone it does nothing.
 */
#include "game/ui/EmptyRowNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void EmptyRowNotice::LateUpdate() {
    Refresh();
}

void EmptyRowNotice::Refresh() {
    engine::GameObject* r = row.get();
    engine::GameObject* n = notice.get();
    if (!r || !n) return;
    bool empty = true;
    for (int i = 0; i < r->transform().childCount(); ++i)
        if (r->transform().GetChild(i)->gameObject().activeSelf()) empty = false;
    if (n->activeSelf() != empty) n->SetActive(empty);
}
