// Placeholder run: replaced below as the game spine lands.
#include "app/App.h"

namespace brewline {
int RunApp(int, char**) { return 0; }
}
