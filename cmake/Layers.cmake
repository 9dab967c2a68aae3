# The layers of the tree, bottom to top: the one list that the libraries (src/CMakeLists.txt) and the
# include check (scripts/check_layers.cmake) are made from. A folder may include itself and the folders
# listed before it, never one after it. Each entry is NAME=FOLDER, where FOLDER is what an include names
# ("cups/CupHolder.h" lives in src/cups).
set(BREWLINE_LAYERS
  nrbf=src/nrbf
  platform=src/platform
  platform_sdl=src/platform/sdl
  platform_openal=src/platform/openal
  platform_web=src/platform/web
  core=src/core
  tween=src/tween
  recipes=src/recipes
  flow=src/flow
  ui=src/ui
  camera=src/camera
  economy=src/economy
  cups=src/cups
  machines=src/machines
  ingredients=src/ingredients
  effects=src/effects
  customers=src/customers
  input=src/input
  scenes=scenes
  bot=src/bot
  app=app
  tools=tools
  bench=bench)

# Layers that see less than everything below them: the codec and the engine stand alone, the device
# backends (the window, the audio device) see the engine only, the browser backend the engine and the
# window backend's renderer, and only the executables and tools see the backends.
set(BREWLINE_LAYER_SEES_nrbf "")
set(BREWLINE_LAYER_SEES_platform "")
set(BREWLINE_LAYER_SEES_platform_sdl platform)
set(BREWLINE_LAYER_SEES_platform_openal platform)
set(BREWLINE_LAYER_SEES_platform_web platform platform_sdl)
set(BREWLINE_BACKEND_LAYERS platform_sdl platform_openal platform_web)
set(BREWLINE_WINDOW_USERS app tools bench)

# brewline_layer_folder(NAME OUT): the folder of layer NAME, relative to the repository root.
function(brewline_layer_folder name out)
  foreach(entry IN LISTS BREWLINE_LAYERS)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 n)
    if(n STREQUAL name)
      list(GET pair 1 f)
      set(${out} ${f} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no layer named ${name}")
endfunction()

# brewline_layer_names(OUT): the layers' names, bottom to top.
function(brewline_layer_names out)
  set(names)
  foreach(entry IN LISTS BREWLINE_LAYERS)
    string(REGEX REPLACE "=.*" "" n "${entry}")
    list(APPEND names ${n})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# brewline_layer_sees(NAME OUT): the layers below NAME that it may include (itself not counted).
function(brewline_layer_sees name out)
  if(DEFINED BREWLINE_LAYER_SEES_${name})
    set(${out} ${BREWLINE_LAYER_SEES_${name}} PARENT_SCOPE)
    return()
  endif()
  brewline_layer_names(names)
  set(seen)
  foreach(n IN LISTS names)
    if(n STREQUAL name)
      break()
    endif()
    if(n IN_LIST BREWLINE_BACKEND_LAYERS AND NOT name IN_LIST BREWLINE_WINDOW_USERS)
      continue()
    endif()
    list(APPEND seen ${n})
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# brewline_include_name(NAME OUT): the path an include names layer NAME by: "src/cups" -> "cups",
# "src/platform/sdl" -> "platform/sdl", "scenes" -> "scenes".
function(brewline_include_name name out)
  brewline_layer_folder(${name} folder)
  string(REGEX REPLACE "^src/" "" inc "${folder}")
  set(${out} ${inc} PARENT_SCOPE)
endfunction()

# brewline_layer_of(PATH OUT): the layer that owns PATH (relative to the repository root, or a path
# as an include names it when INCLUDE is given as third argument): the one with the longest folder
# prefix, or "" when none does.
function(brewline_layer_of path out)
  brewline_layer_names(names)
  set(best "")
  set(best_len 0)
  foreach(n IN LISTS names)
    if(ARGC GREATER 2 AND ARGV2 STREQUAL "INCLUDE")
      brewline_include_name(${n} prefix)
    else()
      brewline_layer_folder(${n} prefix)
    endif()
    string(LENGTH "${prefix}" len)
    string(FIND "${path}" "${prefix}/" at)
    if(at EQUAL 0 AND len GREATER best_len)
      set(best ${n})
      set(best_len ${len})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()
