# Helpers shared by the CMake files of the tree.

# brewline_glob(VAR dir...) collects the .cpp files below the given folders.
function(brewline_glob out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The layers (cmake/Layers.cmake) turned into libraries and include trees.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# The layers built as programs by their own CMake files; every other layer is a library.
set(BREWLINE_PROGRAM_LAYERS app tools bench)

# Where the include trees are made: one folder per library or program, see brewline_include_tree.
set(BREWLINE_TREES ${CMAKE_BINARY_DIR}/include_trees)
file(REMOVE_RECURSE ${BREWLINE_TREES})  # made anew by every configure

# Links DEST to the repository path SRC, or, when a hidden layer's folder lies inside SRC, makes DEST
# a folder and links each entry of SRC but the hidden ones into it.
function(_brewline_tree_link src dest inc hidden)
  set(inside FALSE)
  foreach(h IN LISTS hidden)
    string(FIND "${h}" "${inc}/" at)
    if(at EQUAL 0)
      set(inside TRUE)
    endif()
  endforeach()
  if(NOT inside)
    get_filename_component(parent "${dest}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${src}" "${dest}" SYMBOLIC)
    return()
  endif()
  file(MAKE_DIRECTORY "${dest}")
  # A file added to SRC later changes this listing, which makes the build configure again.
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/${src}"
       "${CMAKE_SOURCE_DIR}/${src}/*")
  foreach(e IN LISTS entries)
    if(NOT "${inc}/${e}" IN_LIST hidden)
      _brewline_tree_link("${src}/${e}" "${dest}/${e}" "${inc}/${e}" "${hidden}")
    endif()
  endforeach()
endfunction()

# brewline_include_tree(TREE LAYER...): makes the folder BREWLINE_TREES/TREE holding a link per given
# layer's folder under its include name (cups -> src/cups, scenes -> scenes) and nothing else, so an
# include of any other layer finds no file. A nested layer not given (platform/sdl inside platform)
# stays out of its parent's link: the parent becomes a folder of links to its other entries.
function(brewline_include_tree tree)
  set(dir ${BREWLINE_TREES}/${tree})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  brewline_layer_names(all)
  set(given ${ARGN})
  set(hidden)
  foreach(n IN LISTS all)
    if(NOT n IN_LIST given)
      brewline_include_name(${n} inc)
      list(APPEND hidden ${inc})
    endif()
  endforeach()
  foreach(n IN LISTS given)
    brewline_include_name(${n} inc)
    brewline_layer_of("${inc}" outer INCLUDE)  # the given layer this one is nested in, if any
    if(NOT outer STREQUAL "" AND outer IN_LIST given)
      continue()  # reached through the outer layer's link
    endif()
    brewline_layer_folder(${n} folder)
    _brewline_tree_link("${folder}" "${dir}/${inc}" "${inc}" "${hidden}")
  endforeach()
endfunction()

# brewline_layer_includes(TARGET LAYER): gives TARGET (privately) the include tree of LAYER: the
# layer itself and the layers it sees.
function(brewline_layer_includes target name)
  brewline_layer_sees(${name} sees)
  brewline_include_tree(${name} ${name} ${sees})
  target_include_directories(${target} PRIVATE ${BREWLINE_TREES}/${name})
endfunction()
