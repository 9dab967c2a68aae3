// Downloads and the file picker, through the page.
#include "platform/web/WebFiles.h"

#include <emscripten.h>

namespace platform::web {
namespace {

FileTransfer::Picked waiting;
std::vector<uint8_t> pickedBytes;
std::vector<char> pickedName;

EM_JS(void, brewline_offer_file, (const char* namePtr, const uint8_t* data, int size), {
    const blob = new Blob([HEAPU8.slice(data, data + size)], { type: "application/octet-stream" });
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(namePtr);
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
});

// A hidden file input; the file read is handed to brewline_file_picked. A browser opens the picker
// only shortly after the player's tap, which is where the game asks.
EM_JS(void, brewline_pick_file, (int maxBytes), {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = ".dat,application/octet-stream";
    input.hidden = true;
    input.addEventListener("change", () => {
        const file = input.files && input.files[0];
        input.remove();
        if (!file) return;
        // A file too big to be a save is read only far enough for the game to tell so.
        file.slice(0, maxBytes + 1).arrayBuffer().then((buffer) => {
            const bytes = new Uint8Array(buffer);
            const nameSize = lengthBytesUTF8(file.name) + 1;
            const to = _brewline_file_buffer(bytes.length, nameSize);
            HEAPU8.set(bytes, to);  // the heap as it is after the call, which may have grown it
            stringToUTF8(file.name, _brewline_file_name(), nameSize);
            _brewline_file_picked();
        });
    });
    document.body.appendChild(input);
    input.click();
});

}  // namespace

void WebFiles::Offer(const std::string& name, const std::vector<uint8_t>& bytes) {
    brewline_offer_file(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

void WebFiles::Pick(Picked picked, size_t maxBytes) {
    waiting = std::move(picked);
    brewline_pick_file(static_cast<int>(maxBytes));
}

}  // namespace platform::web

extern "C" {
// Room for the picked file's bytes and name, filled by the page.
EMSCRIPTEN_KEEPALIVE uint8_t* brewline_file_buffer(int size, int nameSize) {
    platform::web::pickedBytes.assign(static_cast<size_t>(size), 0);
    platform::web::pickedName.assign(static_cast<size_t>(nameSize), '\0');
    return platform::web::pickedBytes.data();
}
EMSCRIPTEN_KEEPALIVE char* brewline_file_name() { return platform::web::pickedName.data(); }
EMSCRIPTEN_KEEPALIVE void brewline_file_picked() {
    platform::FileTransfer::Picked picked = std::move(platform::web::waiting);
    platform::web::waiting = nullptr;
    const std::string name(platform::web::pickedName.data());
    if (picked) picked(name, std::move(platform::web::pickedBytes));
}
}
