// The catch-all around every event handler and worker body: a failure is reported and the
// program goes on with what was done before it.
#pragma once

#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>

namespace kestrune {

using FailureSink = std::function<void(const std::string& message)>;

// Runs `body`; on any exception writes "Kestrune: <where>: <what>" to standard error, hands the
// same text to `sink` when one is given, and returns false.
template <class Body>
bool run_guarded(std::string_view where, Body&& body, const FailureSink& sink = {}) noexcept {
    std::string message;
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        message = std::string(where) + ": " + e.what();
    } catch (...) {
        message = std::string(where) + ": unknown failure";
    }
    try {
        std::cerr << "Kestrune: " << message << std::endl;
        if (sink) sink(message);
    } catch (...) {
    }
    return false;
}

}  // namespace kestrune
