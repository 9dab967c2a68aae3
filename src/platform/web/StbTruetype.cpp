// The web build compiles stb_truetype itself (natively the renderer links Debian's libstb).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
