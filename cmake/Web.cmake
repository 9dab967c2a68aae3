# The web build (emscripten): what the native build finds on the system, taken here from the build
# folder (Bullet built by scripts/web-setup) and from Debian's header-only packages, without putting
# the system's include folder on the path (its C library headers would shadow emscripten's).
set(BREWLINE_WEB_TOOLS "${CMAKE_SOURCE_DIR}/build/web-tools" CACHE PATH "Where scripts/web-setup put Bullet")
set(web_bullet "${BREWLINE_WEB_TOOLS}/bullet")
if(NOT EXISTS "${web_bullet}/.built")
  message(FATAL_ERROR "Bullet for emscripten is missing in ${web_bullet}: run scripts/web-setup")
endif()

# One folder of links to the header-only packages the game uses.
set(web_headers "${CMAKE_BINARY_DIR}/web_headers")
file(REMOVE_RECURSE "${web_headers}")
file(MAKE_DIRECTORY "${web_headers}")
foreach(pkg nlohmann glm stb)
  if(NOT EXISTS "/usr/include/${pkg}")
    message(FATAL_ERROR "/usr/include/${pkg} is missing: run scripts/web-setup")
  endif()
  file(CREATE_LINK "/usr/include/${pkg}" "${web_headers}/${pkg}" SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${web_headers}")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${web_headers}")
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${web_bullet}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE "${web_bullet}/lib/libBulletDynamics.a"
  "${web_bullet}/lib/libBulletCollision.a" "${web_bullet}/lib/libLinearMath.a")

# Every file: C++20 coroutines through the compatibility header, exceptions on (nlohmann-json throws).
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web/include")
add_compile_options(-fexceptions)
# Its libc++ has no operator<=> for std::string, so a defaulted <=> over one is deleted (== stays).
add_compile_options(-Wno-defaulted-function-deleted)
# Its clang finds the coroutine traits through the compatibility header's names in std, which it
# still reports as the experimental ones.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The window (SDL) half of src/platform/sdl stays out of the web build; its renderer is shared.
set(BREWLINE_SDL_ONLY_SOURCES Window.cpp WindowLoop.cpp)
set(BREWLINE_WEB_STB_INCLUDE "${web_headers}/stb")
find_file(BREWLINE_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Where the page is written: build/web, everything a static server needs.
set(BREWLINE_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")
