#pragma once

// Starts the desktop program: the window, the splash while settings load, then the main frame.
int runTillvane(int argc, char** argv);
