// brewline: the game's executable (windowed, headless, tools).
#include "app/App.h"

int main(int argc, char** argv) { return brewline::RunApp(argc, argv); }
