#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

// The library's default console options force colour even into a file or a pipe, which
// leaves an escape sequence in front of the closing JSON line; colour only on a terminal.
inline benchmark::ConsoleReporter::OutputOptions ConsoleOptions() {
    return isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}
