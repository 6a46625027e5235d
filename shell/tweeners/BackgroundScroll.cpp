/*
 * Moves the texture rectangle's origin by speed times frame time, so the scroll rate does not
 * depend on the frame rate.
 */
#include "shell/tweeners/BackgroundScroll.h"

#include "engine/time/Time.h"
#include "engine/ui/RawImage.h"

namespace shell {

void BackgroundScroll::Update() {
    engine::ui::RawImage* image = pattern.get();
    if (!image) return;
    engine::ui::Rect r = image->uvRect();
    const float dt = engine::Time::deltaTime();
    r.x += offsetX * dt;
    r.y += offsetY * dt;
    image->SetUVRect(r);
}

}  // namespace shell
