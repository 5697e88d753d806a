// SPDX-License-Identifier: MIT
// kestro-preview: renders the program's own pictures for people to look at.
//   kestro-preview OUTPUT_DIR   writes OUTPUT_DIR/frames.png and OUTPUT_DIR/strip.png
#include <exception>
#include <iostream>
#include <string>

#include "tools/preview/sheets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kestro-preview OUTPUT_DIR\n";
        return 2;
    }
    try {
        const std::string dir = argv[1];
        kestro::preview::contact_sheet().write_png(dir + "/frames.png");
        kestro::preview::phase_strip().write_png(dir + "/strip.png");
    } catch (const std::exception& e) {
        std::cerr << "kestro-preview: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
