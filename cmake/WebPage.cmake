# The page: brewline.js and brewline.wasm, the scene data and the font in brewline.data, and the
# page itself, all written to BREWLINE_WEB_OUT so that any static server can serve the folder.
target_link_libraries(brewline PRIVATE platform_web platform_sdl)
set_target_properties(brewline PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${BREWLINE_WEB_OUT}")
target_link_options(brewline PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=0
  -lidbfs.js
  "SHELL:--preload-file ${BREWLINE_FONT}@/assets/DejaVuSans.ttf")
file(GLOB scene_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/scenes/*.json")
foreach(f IN LISTS scene_files)
  get_filename_component(n "${f}" NAME)
  target_link_options(brewline PRIVATE "SHELL:--preload-file ${f}@/scenes/${n}")
  set_property(TARGET brewline APPEND PROPERTY LINK_DEPENDS "${f}")
endforeach()
configure_file("${CMAKE_SOURCE_DIR}/app/web/index.html" "${BREWLINE_WEB_OUT}/index.html" COPYONLY)
