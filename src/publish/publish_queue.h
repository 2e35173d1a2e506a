#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// What goes to the broker, in the order it was made.
struct OutgoingMessage {
    std::string topic;
    std::string payload;
    bool retain = false;
};

// The messages waiting for the broker while it is away or busy: the newest `capacity` kept,
// older ones dropped and counted, so a broker that is gone for a day costs bounded memory
// and, when it returns, gets the latest in order.
class PublishQueue {
public:
    static constexpr std::size_t DefaultCapacity = 100'000;

    explicit PublishQueue(std::size_t capacity = DefaultCapacity) : capacity_(capacity) {}

    void push(OutgoingMessage message);
    bool empty() const { return waiting_.empty(); }
    std::size_t size() const { return waiting_.size(); }
    // The oldest message; only when not empty.
    const OutgoingMessage& front() const { return waiting_.front(); }
    void pop() { waiting_.pop_front(); }

    // Messages dropped to keep the newest, since the queue was made.
    std::uint64_t dropped() const { return dropped_; }

private:
    std::size_t capacity_;
    std::deque<OutgoingMessage> waiting_;
    std::uint64_t dropped_ = 0;
};
