#include "game/ui/NoticeToast.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/common/Notices.h"

void NoticeToast::OnEnable() {
    Notices::onNotice.Subscribe(this, &NoticeToast::OnNotice);
    Hide();
}

void NoticeToast::OnDisable() {
    Notices::onNotice.Unsubscribe(this, &NoticeToast::OnNotice);
    queue_.clear();
    Hide();
}

void NoticeToast::OnNotice(const std::string& text) {
    if (text.empty()) return;
    if (text == current_) {
        // Asked again while it shows: keep it up, do not show it twice.
        hideAt_ = engine::Time::unscaledTime() + showSeconds;
        return;
    }
    if (std::find(queue_.begin(), queue_.end(), text) != queue_.end()) return;
    queue_.push_back(text);
    while (queue_.size() > maxQueued) queue_.pop_front();
    if (current_.empty()) ShowNext();
}

void NoticeToast::Update() {
    if (current_.empty() || engine::Time::unscaledTime() < hideAt_) return;
    Hide();
    ShowNext();
}

void NoticeToast::ShowNext() {
    if (queue_.empty()) return;
    current_ = queue_.front();
    queue_.pop_front();
    hideAt_ = engine::Time::unscaledTime() + showSeconds;
    if (engine::ui::Text* text = label.get())
        text->SetText(wrapWidth > 0.0f ? Wrap(current_, wrapWidth, text->fontSize()) : current_);
    if (engine::GameObject* p = panel.get()) p->SetActive(true);
}

std::string NoticeToast::Wrap(const std::string& text, float width, float fontSize) {
    // Text's own estimate of a line: 0.55 x the font size a character.
    const auto perLine = std::size_t(std::max(1.0f, width / (0.55f * std::max(fontSize, 1.0f))));
    std::string out, line;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > perLine) {
            out += line + "\n";
            line = word;
        } else {
            line += (line.empty() ? "" : " ") + word;
        }
        start = end + 1;
    }
    return out + line;
}

void NoticeToast::Hide() {
    current_.clear();
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
}
