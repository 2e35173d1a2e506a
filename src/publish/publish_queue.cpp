/*
 * Keeps the newest `capacity_` messages and drops and counts the oldest; a capacity of zero drops
 * each one.
 */
#include "publish/publish_queue.h"

void PublishQueue::push(OutgoingMessage message) {
    if (capacity_ == 0) {
        ++dropped_;
        return;
    }
    if (waiting_.size() == capacity_) {
        waiting_.pop_front();
        ++dropped_;
    }
    waiting_.push_back(std::move(message));
}
