// Files written whole or not at all: the new content goes to a temporary
// file beside the target, is synced, and is renamed over the target only
// once complete, so a failure leaves an existing file as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kt43x {

// False with errno set when not all bytes were written.
bool write_all(int fd, const void* data, std::size_t size);

class FileReplacement {
public:
    // Ready to replace path: a symbolic link is written through to the file it
    // names and an existing file keeps its permission bits; anything but a
    // regular file or a new name (a directory, a FIFO, a device, a link to a
    // missing file) is refused before it is opened, so nothing waits. Nothing,
    // with the reason (no path) in why, when refused or no temporary file can be made.
    static std::optional<FileReplacement> begin(const std::string& path, std::string* why);

    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&&) = delete;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // A replacement that was not committed removes its temporary file.
    ~FileReplacement();

    // The temporary file, open for writing.
    int descriptor() const { return fd_; }
    // Its name, for a producer that opens the file itself (it writes over the empty file).
    const std::string& temporary_path() const { return temporary_; }
    // Syncs and closes the temporary file and renames it over the target;
    // false with the reason, and the temporary file removed, when one step fails.
    bool commit(std::string* why);

private:
    FileReplacement(int fd, std::string temporary, std::string target);
    void discard();

    int fd_;
    std::string temporary_;
    std::string target_;
};

// The whole of bytes as path's new content; false with the reason (no path) in why.
bool replace_file(const std::string& path, std::string_view bytes, std::string* why);
// path's new content as a producer writes it to the temporary file's name: produce gets that name and
// returns false, with the reason in why, when it did not write it whole.
bool replace_file_by(const std::string& path,
                     const std::function<bool(const std::string& temporary, std::string* why)>& produce,
                     std::string* why);

}  // namespace kt43x
