// What a worker tells the window that started it. The GUI forwards each call to its own thread
// without waiting; tests and the command line record or print them.
#pragma once

#include <string>

namespace kestrune {

class Reporter {
  public:
    virtual ~Reporter() = default;

    virtual void status(const std::string& text) = 0;
    // The status of a failure whose description already went to the worker's log; a status
    // like any other where the log is not shown beside the statuses.
    virtual void failure(const std::string& text) { status(text); }
    virtual void progress(int value) = 0;  // 0 to 100
    virtual void open_folder(const std::string& path) = 0;
    virtual void request_exit() = 0;
    // The run has ended, however it ended; the last call a run makes.
    virtual void ended() {}
};

}  // namespace kestrune
