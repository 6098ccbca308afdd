#include "platform/ProcessMemory.h"
#include "platform/AsciiCase.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>

namespace platform {
namespace {

// What can be read of a file under /proc; a process that ends while it is read gives what came before.
// (A stream would throw here: the kernel answers a read of a vanished process with an error.)
std::string readSmallFile(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return "";
    }
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return text;
}

// The kernel's name of the process and the last component of its first argument.
std::pair<std::string, std::string> processNames(const std::filesystem::path& folder) {
    std::string comm = readSmallFile(folder / "comm");
    if (!comm.empty() && comm.back() == '\n') {
        comm.pop_back();
    }
    std::string command = readSmallFile(folder / "cmdline");
    command = command.substr(0, command.find('\0'));
    const std::size_t slash = command.find_last_of("/\\");
    if (slash != std::string::npos) {
        command.erase(0, slash + 1);
    }
    return {comm, command};
}

} // namespace

int findProcessByName(const std::vector<std::string>& names) {
    const int self = static_cast<int>(::getpid());
    std::error_code error;
    // processes come and go while /proc is listed: errors end the walk instead of throwing
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string id = entry->path().filename().string();
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id.size() > 9) {
            continue;
        }
        const int pid = std::stoi(id);
        if (pid == self) {
            continue;
        }
        const auto [comm, command] = processNames(entry->path());
        for (const std::string& name : names) {
            // The kernel keeps only the first 15 characters of a name.
            const bool commMatches = !comm.empty() && equalsIgnoringAsciiCase(comm, name.substr(0, 15));
            if (commMatches || (!command.empty() && equalsIgnoringAsciiCase(command, name))) {
                return pid;
            }
        }
    }
    return 0;
}

std::size_t readProcessMemory(int pid, std::uint64_t address, void* buffer, std::size_t length) {
    if (pid <= 0 || length == 0) {
        return 0;
    }
    iovec local{buffer, length};
    iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), length};
    ssize_t copied = -1;
    do {
        copied = ::process_vm_readv(static_cast<pid_t>(pid), &local, 1, &remote, 1, 0);
    } while (copied < 0 && errno == EINTR);
    return copied > 0 ? static_cast<std::size_t>(copied) : 0;
}

void allowMemoryReaders() {
    // Without the Yama module this fails harmlessly: nothing restricts the readers then.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
}

FixedMemoryBlock::FixedMemoryBlock(std::uint64_t address, std::size_t size) {
    void* wanted = reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
    void* mapped = ::mmap(wanted, size, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (mapped == MAP_FAILED) {
        return;
    }
    // Kernels before 4.17 take the flag as a mere hint.
    if (mapped != wanted) {
        ::munmap(mapped, size);
        return;
    }
    memory = static_cast<char*>(mapped);
    length = size;
}

FixedMemoryBlock::~FixedMemoryBlock() {
    if (memory != nullptr) {
        ::munmap(memory, length);
    }
}

} // namespace platform
