/*
 * Queues input first in, first out, beside a set of held key places and a running press count that
 * the final screen compares with its own snapshot.
 */
#include "hosts/core/KeyBuffer.h"

#include <utility>

namespace crossnumber {

bool KeyBuffer::keyDown(int place, bool repeat) {
    if (place <= 0 || static_cast<std::size_t>(place) >= keyPlaces) return true;  // a key without a place is never held
    const auto bit = static_cast<std::size_t>(place);
    if (repeat && !held_.test(bit)) return false;
    held_.set(bit);
    return true;
}

void KeyBuffer::keyUp(int place) {
    if (place > 0 && static_cast<std::size_t>(place) < keyPlaces) held_.reset(static_cast<std::size_t>(place));
}

void KeyBuffer::push(PlayerInput input) {
    if (entries_.size() < Host::keyBufferSize) entries_.push_back(std::move(input));
}

void KeyBuffer::pushKey(KeyText key) {
    if (!key.empty()) push(PlayerInput{std::move(key), {}});
}

void KeyBuffer::pushPress(PicturePoint point) {
    // Counted before buffering, so a press dropped by a full buffer still ends the final screen.
    ++presses_;
    // Replacing the last entry adds none, so this works on a full buffer too.
    if (!entries_.empty() && entries_.back().press) {
        entries_.back().press = point;
        return;
    }
    push(PlayerInput{{}, point});
}

PlayerInput KeyBuffer::pop() {
    if (entries_.empty()) return {};
    PlayerInput input = std::move(entries_.front());
    entries_.pop_front();
    return input;
}

void KeyBuffer::holdFinalScreen() {
    entries_.clear();
    // Earlier presses now compare equal, so only a later one counts.
    pressesAtFinalScreen_ = presses_;
}

}  // namespace crossnumber
