// The console that kestrune-cli writes to.
#pragma once

namespace kestrune::terminal {

// Called once at the start: makes the console show the program's UTF-8 output as text (on
// Windows it switches the console's output code page to UTF-8, turns on its handling of
// control sequences and writes standard output and error in binary mode, so that lines end in
// LF as on other systems; POSIX terminals need nothing).
void prepare_console();

// Whether standard error is a terminal that takes the progress line's control sequences (a
// carriage return, then erase to the end of the line).
bool stderr_is_terminal();

// The width of that terminal in columns, 80 when it cannot be told.
int stderr_columns();

}  // namespace kestrune::terminal
