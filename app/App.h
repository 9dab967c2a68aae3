// The command line of `brewline` and the run it starts.
#pragma once

namespace brewline {
int RunApp(int argc, char** argv);
}
