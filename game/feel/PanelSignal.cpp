/*
 * Turns enabling and disabling into paired panel announcements, with shown_ blocking a repeat of
 * either.
 */
#include "game/feel/PanelSignal.h"

#include "game/feel/RunSignals.h"

void PanelSignal::OnEnable() {
    if (shown_) return;
    shown_ = true;
    RunSignals::onPanel.Invoke(panelName, true);
}

void PanelSignal::OnDisable() {
    if (!shown_) return;
    shown_ = false;
    RunSignals::onPanel.Invoke(panelName, false);
}
