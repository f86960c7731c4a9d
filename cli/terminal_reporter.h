// How kestrune-cli shows a batch export: a progress bar on a terminal, otherwise one line per
// status. It never opens a file browser and never ends the program.
#pragma once

#include <ostream>
#include <string>

#include "thread_classes/reporter.h"

namespace kestrune::cli {

class TerminalReporter : public Reporter {
  public:
    // `columns` is the terminal's width when `bar` is set.
    TerminalReporter(std::ostream& err, bool bar, int columns = 80);

    void status(const std::string& text) override;
    // Without the bar, the failure's description on its own line says it already.
    void failure(const std::string& text) override;
    void progress(int value) override;
    void open_folder(const std::string&) override {}
    void request_exit() override {}

    // A line of its own (a failure's description), kept above the bar.
    void log(const std::string& line);
    // Ends the bar's line, if one was drawn.
    void finish();

  private:
    void draw();

    std::ostream& err_;
    bool bar_;
    int columns_;
    int value_ = 0;
    std::string text_;
    bool drawn_ = false;
};

}  // namespace kestrune::cli
