// The data folder in the browser: a folder of emscripten's file system kept in IndexedDB (IDBFS).
// Loaded once before the game starts, written back after every change; writes never overlap (one
// asked for while another runs is made when it ends, with everything changed by then).
#pragma once
#include <functional>
#include <string>

namespace platform::web {

/// Mounts `folder` on IndexedDB and loads what the browser kept there, then calls `ready`: true when
/// the folder is kept, false with `problem` when the browser has no IndexedDB (a private window):
/// the folder then lives in memory only.
void MountKeptFolder(const std::string& folder, std::function<void(bool kept, const std::string& problem)> ready);

/// Writes the folder to IndexedDB when a file in it changed since the last write (cheap to call
/// every frame: it looks only at the files' names, sizes and change times).
void SyncKeptFolderIfChanged();

/// Writes the folder to IndexedDB now (or right after the write in progress).
void SyncKeptFolder();

/// How many writes to IndexedDB finished (tests and the page's state read it).
int KeptFolderSyncs();

}  // namespace platform::web
