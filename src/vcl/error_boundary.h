#pragma once

#include <functional>

// Runs one piece of handler work; an error it raises is shown in a critical message box
// with the error's text and goes no further. Returns false when that happened.
bool runReportingErrors(const std::function<void()>& work);

// A slot that runs `owner`'s `handler` with its errors reported as above.
template <typename Owner>
auto reportingErrors(Owner* owner, void (Owner::*handler)()) {
    return [owner, handler] { runReportingErrors([owner, handler] { (owner->*handler)(); }); };
}
