#include "link/awaited_answers.h"

#include <algorithm>

void AwaitedAnswers::asked(std::uint16_t firstRegister, std::size_t answerLength) {
    const Read read{firstRegister, answerLength};
    // Removing an equal read first moves a repeated read to the newest place instead of keeping it
    // twice.
    std::erase(reads_, read);
    reads_.push_back(read);
    // A fifth read pushes out the oldest, so at most MostKept are held.
    if (reads_.size() > MostKept)
        reads_.pop_front();
}

std::vector<std::size_t> AwaitedAnswers::lengths() const {
    std::vector<std::size_t> lengths;
    for (const Read& read : reads_)
        if (std::find(lengths.begin(), lengths.end(), read.answerLength) == lengths.end())
            lengths.push_back(read.answerLength);
    return lengths;
}

std::optional<AwaitedAnswers::Read> AwaitedAnswers::answered(std::size_t length) {
    const auto oldest = std::find_if(reads_.begin(), reads_.end(), [length](const Read& read) {
        return read.answerLength == length;
    });
    if (oldest == reads_.end())
        return std::nullopt;
    const Read read = *oldest;
    // Erases from the front up to and including the match: with reads awaiting lengths 7, 9, 7, an
    // answer of 9 leaves only the last 7.
    reads_.erase(reads_.begin(), oldest + 1);
    return read;
}
