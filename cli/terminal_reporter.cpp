// The terminal side of a batch export.
#include "terminal_reporter.h"

#include <algorithm>

namespace kestrune::cli {

namespace {

constexpr int bar_width = 24;

// The longest start of `text` that fits in `columns`, counting wide (CJK and full-width)
// characters as two columns. The text is UTF-8.
std::string clipped(const std::string& text, int columns) {
    int used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // Three-byte and longer sequences are mostly wide in these texts; close enough here.
        const int width = length >= 3 ? 2 : 1;
        if (used + width > columns || i + length > text.size()) break;
        used += width;
        i += length;
    }
    return text.substr(0, i);
}

}  // namespace

TerminalReporter::TerminalReporter(std::ostream& err, bool bar, int columns)
    : err_(err), bar_(bar), columns_(columns) {}

void TerminalReporter::status(const std::string& text) {
    if (!bar_) {
        err_ << text << '\n';
        err_.flush();
        return;
    }
    text_ = text;
    draw();
}

void TerminalReporter::failure(const std::string& text) {
    if (bar_) status(text);
}

void TerminalReporter::progress(int value) {
    if (!bar_) return;
    value_ = std::clamp(value, 0, 100);
    draw();
}

void TerminalReporter::log(const std::string& line) {
    if (drawn_) err_ << "\r\033[K";
    err_ << line << '\n';
    if (drawn_) draw();
    err_.flush();
}

void TerminalReporter::finish() {
    if (drawn_) err_ << '\n';
    err_.flush();
    drawn_ = false;
}

void TerminalReporter::draw() {
    const int filled = value_ * bar_width / 100;
    std::string line = "[" + std::string(filled, '#') + std::string(bar_width - filled, '-') +
                       "] " +
                       std::string(value_ < 10    ? "  "
                                   : value_ < 100 ? " "
                                                  : "") +
                       std::to_string(value_) + "% ";
    line += clipped(text_, std::max(0, columns_ - static_cast<int>(line.size()) - 1));
    // Erase the line first: the new text may be shorter than the last.
    err_ << "\r\033[K" << line;
    err_.flush();
    drawn_ = true;
}

}  // namespace kestrune::cli
