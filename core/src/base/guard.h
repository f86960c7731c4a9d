// The catch-all around every event handler and worker body: a failure is reported and the
// program goes on with what was done before it.
#pragma once

#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>

#include "base/translation.h"

namespace kestrune {

using FailureSink = std::function<void(const std::string& message)>;

// Runs `body`; on any exception writes "Kestrune: <where>: <what>" to standard error, hands
// <what> to `sink` when one is given (the user is shown what failed, not where in the program),
// and returns false.
template <class Body>
bool run_guarded(std::string_view where, Body&& body, const FailureSink& sink = {}) noexcept {
    std::string what;
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = tr("原因不明的错误");
    }
    try {
        std::cerr << "Kestrune: " << where << ": " << what << std::endl;
        if (sink) sink(what);
    } catch (...) {
    }
    return false;
}

}  // namespace kestrune
