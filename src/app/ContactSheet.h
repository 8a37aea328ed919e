#pragma once

#include <ostream>
#include <string>

// The art review page (`strumline --contact-sheet FILE`): every character state, each
// guitar skin, each obstacle state, the effects mid-flight and the stage sprites, posed
// and drawn by the real renderer (software, offscreen) into one labelled PNG.
namespace ContactSheet {

// Builds the sheet and writes it. Returns the process exit code; errors go to `err`.
int Render(const std::string& path, std::ostream& err);

}  // namespace ContactSheet
