#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// One file under /dev/shm (Wine's Z: drive) that this bridge made: created new, never over an existing
// file or link, readable and writable by the user alone, and removed only while the name is still ours.
class PublishedFile {
public:
    explicit PublishedFile(const char* name);
    ~PublishedFile();
    PublishedFile(const PublishedFile&) = delete;
    PublishedFile& operator=(const PublishedFile&) = delete;
    PublishedFile(PublishedFile&& other) noexcept;
    PublishedFile& operator=(PublishedFile&&) = delete;

    // Creates the file with size zero bytes; false when the name is taken (by a file of another program,
    // or a link) or cannot be made, with the reason in lastError.
    bool create(std::size_t size);
    // Writes size bytes at the start of the file, through a mapping of it; false when the file is no
    // longer as long as it was made.
    bool write(const void* data, std::size_t size);
    // Removes the file, if the name still belongs to it, and forgets it.
    void remove();

    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }
    std::size_t size() const { return length; }
    const std::string& lastError() const { return error; }

private:
    bool stillOurs() const;

    std::wstring path;
    HANDLE handle = INVALID_HANDLE_VALUE;
    void* mapped = nullptr;
    BY_HANDLE_FILE_INFORMATION identity{};
    std::size_t length = 0;
    std::string error;
};
