// Kestrune: restores Velmora character paintings from texture and mesh exports.
#include "frame_classes/main_frame.h"

int main(int argc, char** argv) {
    return kestrune::MainFrame::run(argc, argv);
}
