/*
 * Gives tests throwaway folders, points the global programFolder at one for a while, and records
 * message boxes in place of showing them. Each class undoes its work in its destructor, so the
 * objects' lifetimes bound the effect.
 */
#include "TempFolder.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "platform/MessageBox.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kivo-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    root = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // A test may have made the folder read-only, which would stop its entries being removed. The
    // error_code forms keep the destructor from throwing.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root, error);
}

std::string TempFolder::file(const std::string& relative) const {
    return root + "/" + relative;
}

void TempFolder::write(const std::string& relative, const std::string& text) const {
    const fs::path path = file(relative);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as an empty text.
std::string TempFolder::read(const std::string& relative) const {
    std::ifstream in(file(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TempProgramFolder::TempProgramFolder() : previous(programFolder) {
    for (const char* folder : {"conf", "layouts", "logs"}) {
        fs::create_directories(file(folder));
    }
    programFolder = path();
}

// Nested folders must end in reverse order, as each puts back the value it found.
TempProgramFolder::~TempProgramFolder() {
    programFolder = previous;
}

// Shared by the recorder and its sink, so the sink's copy keeps it alive on its own.
struct MessageRecorder::State {
    std::mutex mutex;
    std::vector<Box> boxes;
};

namespace {

// Whether another thread takes the document's lock within a second. One that cannot stays blocked until the
// holder lets go, then ends by itself.
bool lockFreeElsewhere(const ConfigDocument& document) {
    // On the heap because a detached taker may still set it after this function has returned. The
    // document is held by reference and must outlive that thread.
    auto taken = std::make_shared<std::atomic<bool>>(false);
    std::thread taker([&document, taken] {
        auto lock = document.lock();
        *taken = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!*taken && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (*taken) {
        taker.join();
        return true;
    }
    taker.detach();
    return false;
}

} // namespace

MessageRecorder::MessageRecorder(int answer) : state(std::make_shared<State>()) {
    platform::setMessageSink(
        [state = state, answer](const std::string& text, const std::string& caption, int style) {
            // Checked before the recorder's own mutex is taken, so a slow check does not block
            // boxes(). If layoutDocument is held, configDocument is not tried.
            const bool documentsFree = lockFreeElsewhere(layoutDocument) && lockFreeElsewhere(configDocument);
            std::lock_guard lock(state->mutex);
            state->boxes.push_back({text, caption, style, documentsFree});
            return answer;
        });
}

MessageRecorder::~MessageRecorder() {
    platform::setMessageSink(nullptr);
}

// Returns a copy, which later messages cannot change while a test looks through it.
std::vector<MessageRecorder::Box> MessageRecorder::boxes() const {
    std::lock_guard lock(state->mutex);
    return state->boxes;
}
