#pragma once

// Reading another process's memory (the simulator keeps the mission name there), and the other side of
// it: a block of this process's memory at a fixed address for others to read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Id of a running process whose name is one of names, 0 when there is none. A process's names are its
// kernel name (/proc/<pid>/comm, at most 15 characters) and the last component of its first argument
// (after '/' or '\'); both are compared ignoring ASCII case. This process is never found.
int findProcessByName(const std::vector<std::string>& names);

// Copies up to length bytes at address of process pid into buffer; the number of bytes copied, 0 when
// the process cannot be read there (a read stops early at the end of a readable region).
std::size_t readProcessMemory(int pid, std::uint64_t address, void* buffer, std::size_t length);

// Lets other processes of the same user read this process's memory where the kernel would limit that to
// its parent processes.
void allowMemoryReaders();

// Zero-filled, writable memory of this process at a fixed address, released on destruction.
class FixedMemoryBlock {
public:
    // Maps size bytes at address (a multiple of the page size); data() is null when that failed.
    FixedMemoryBlock(std::uint64_t address, std::size_t size);
    ~FixedMemoryBlock();
    FixedMemoryBlock(const FixedMemoryBlock&) = delete;
    FixedMemoryBlock& operator=(const FixedMemoryBlock&) = delete;

    // The block, or null when it could not be mapped at its address.
    char* data() const { return memory; }
    std::size_t size() const { return length; }

private:
    char* memory = nullptr;
    std::size_t length = 0;
};

} // namespace platform
