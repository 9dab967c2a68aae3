// IDBFS mounting and syncing.
#include "platform/web/WebStorage.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <string>
#include <utility>

#include "platform/Log.h"

namespace platform::web {
namespace {

std::string keptFolder;
bool kept = false;
std::string lastSignature;
std::function<void(bool, const std::string&)> onReady;

// What a change to the folder alters: each file's name, size, change time and inode (a save
// renames a new file over the old one).
std::string FolderSignature(const std::string& folder) {
    std::string signature;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return signature;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (stat((folder + "/" + name).c_str(), &st) != 0) continue;
        signature += name + ':' + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtime) + ':' +
                     std::to_string(st.st_ino) + ';';
    }
    closedir(dir);
    return signature;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void brewline_kept_folder_ready(int ok, const char* problem) {
    kept = ok != 0;
    lastSignature = FolderSignature(keptFolder);
    if (!kept) Log::Warning(std::string("Progress is not kept in this browser: ") + problem);
    auto ready = std::move(onReady);
    if (ready) ready(kept, problem);
}

// The JavaScript half: mount, load, and writes that never overlap.
EM_JS(void, brewline_mount_kept_folder, (const char* folderPtr), {
    const folder = UTF8ToString(folderPtr);
    // This emscripten's FS.rename leaves the file a rename replaces findable by its name (gone from
    // its folder, but still in the table of names), so that once the new file is renamed away in
    // turn, a lookup of the name finds the old one again: a start over brought back the save
    // before the last. The replaced file leaves the table here, as an unlinked one does.
    if (!FS.brewlineRenameMended) {
        const rename = FS.rename;
        FS.rename = (oldPath, newPath) => {
            let replaced = null;
            try { replaced = FS.lookupPath(newPath, { follow: false }).node; } catch (e) {}  // nothing there
            rename(oldPath, newPath);
            if (replaced && replaced !== FS.lookupPath(newPath, { follow: false }).node) FS.destroyNode(replaced);
        };
        FS.brewlineRenameMended = true;
    }
    const done = (ok, problem) => {
        const text = allocateUTF8(problem || "");
        Module["_brewline_kept_folder_ready"](ok ? 1 : 0, text);
        _free(text);
    };
    try { FS.mkdir(folder); } catch (e) {}
    let usable = typeof indexedDB !== "undefined" && indexedDB !== null;
    if (!usable) { done(false, "this browser has no IndexedDB (a private window?)"); return; }
    try { FS.mount(IDBFS, {}, folder); } catch (e) { done(false, "IndexedDB cannot be used: " + e); return; }
    Module.brewlineSync = { busy: false, again: false, count: 0 };
    FS.syncfs(true, (err) => {
        if (err) {
            // Nothing kept can be read: the folder plays in memory rather than overwrite it.
            try { FS.unmount(folder); } catch (e) {}
            try { FS.mkdir(folder); } catch (e) {}
            done(false, "IndexedDB cannot be read: " + err);
            return;
        }
        done(true, "");
    });
});

EM_JS(void, brewline_sync_kept_folder, (), {
    const state = Module.brewlineSync;
    if (!state) return;
    if (state.busy) { state.again = true; return; }
    state.busy = true;
    const run = () => {
        FS.syncfs(false, (err) => {
            if (err) console.error("Brewline: saving to IndexedDB failed: " + err);
            state.count++;
            if (state.again) { state.again = false; run(); return; }
            state.busy = false;
        });
    };
    run();
});

EM_JS(int, brewline_kept_folder_syncs, (), { return Module.brewlineSync ? Module.brewlineSync.count : 0; });

void MountKeptFolder(const std::string& folder, std::function<void(bool kept, const std::string& problem)> ready) {
    keptFolder = folder;
    onReady = std::move(ready);
    brewline_mount_kept_folder(folder.c_str());
}

void SyncKeptFolder() {
    if (!kept) return;
    lastSignature = FolderSignature(keptFolder);
    brewline_sync_kept_folder();
}

void SyncKeptFolderIfChanged() {
    if (!kept) return;
    if (FolderSignature(keptFolder) != lastSignature) SyncKeptFolder();
}

int KeptFolderSyncs() { return brewline_kept_folder_syncs(); }

}  // namespace platform::web
