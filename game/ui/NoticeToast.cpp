/*
 * Shows one text at a time on a panel and keeps later ones in a short queue. A posted text enters
 * through OnNotice and appears at once if nothing is up; otherwise Update brings it on when the
 * shown one's deadline passes. An empty current_ means nothing is showing, and OnNotice, Update
 * and Hide all rely on that.
 */
#include "game/ui/NoticeToast.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Notices.h"

namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a two-byte letter counts
// as one column.
std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

}  // namespace

std::pair<std::string, float> NoticeToast::FitText(const std::string& text, glm::vec2 box,
                                                   float fontSize) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        // Runs of spaces yield empty pieces, which are dropped.
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::string lines;
    float size = fontSize;
    for (; size >= fontSize * 0.5f; size *= 0.9f) {
        // With a box 220 wide and size 40, a character takes 22, so 10 fit per line.
        const auto perLine = static_cast<std::size_t>(box.x / (0.55f * size));
        lines.clear();
        int count = 1;
        std::size_t column = 0;
        for (const std::string& word : words) {
            const std::size_t length = CodePoints(word);
            // The 1 is the joining space: at column 5 with 10 per line, a five-letter word needs
            // 11 and wraps. A word longer than a line stays whole.
            if (column > 0 && column + 1 + length > perLine) {
                lines += '\n';
                ++count;
                column = 0;
            } else if (column > 0) {
                lines += ' ';
                ++column;
            }
            lines += word;
            column += length;
        }
        if (1.2f * size * float(count) <= box.y) return {lines, size};
    }
    // Undoes the last shrink, giving the size these lines were broken for: from 40 the last try is
    // about 21.3, not 19.1.
    return {lines, size / 0.9f};
}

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
    if (engine::ui::Text* text = label.get()) {
        // Long notices are broken into lines in the label's box, smaller
        // when they need to be.
        if (fontSize_ <= 0.0f) fontSize_ = text->fontSize();
        const auto* rect = dynamic_cast<const engine::ui::RectTransform*>(&text->transform());
        if (rect) {
            // Fitting starts from the remembered size, so one shrunken notice does not make the
            // next one small.
            const auto [lines, size] = FitText(current_, rect->sizeDelta(), fontSize_);
            text->SetFontSize(size);
            text->SetText(lines);
        } else {
            text->SetText(current_);
        }
    }
    if (engine::GameObject* p = panel.get()) p->SetActive(true);
}

void NoticeToast::Hide() {
    current_.clear();
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
}
