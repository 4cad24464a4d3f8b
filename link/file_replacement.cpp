/*
 * Replaces a file's content through a temporary file that one object owns from creation to rename.
 * begin() resolves the path to its real target, creates the temporary file beside it and hands
 * back that owner. The caller fills the file through the descriptor, or by name in
 * replace_file_by, then calls commit(). Leaving before a successful commit runs discard() from the
 * destructor, so the early returns need no cleanup of their own.
 */
#include "file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "system_message.h"

namespace kt43x {

namespace {

// What a replacement takes the place of: the path itself, or the file its
// symbolic link leads to, with the permission bits to keep; nothing for a new name.
struct Target {
    std::string path;
    // Empty for a new name: begin() then creates the file with 0666 cut down by the umask and
    // skips fchmod.
    std::optional<mode_t> mode;
};

std::optional<Target> target_of(const std::string& path, std::string& why) {
    struct stat st {};
    // lstat looks at the link itself. With stat a dangling link would give ENOENT here and pass
    // for a new name.
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Target{path, std::nullopt};
        why = system_message(errno);
        return std::nullopt;
    }
    Target target{path, std::nullopt};
    if (S_ISLNK(st.st_mode)) {
        // A link to a missing file is refused rather than followed to create
        // a file somewhere the user did not name.
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved) {
            why = errno == ENOENT ? "a symbolic link to a missing file" : system_message(errno);
            return std::nullopt;
        }
        // Using the resolved path puts the temporary file in the real file's directory and makes
        // the rename replace that file, not the link. realpath allocated the buffer, so it is
        // freed here.
        target.path = resolved;
        std::free(resolved);
        // st still describes the link, while the type check and the kept mode below need the file
        // it leads to.
        if (::stat(target.path.c_str(), &st) != 0) {
            why = system_message(errno);
            return std::nullopt;
        }
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return std::nullopt;
    }
    // Keeps the read, write and execute bits only: 04755 becomes 0755, without set-user-ID.
    target.mode = st.st_mode & 0777;
    return target;
}

// The process id separates processes and the counter separates calls within one, so "a.img" in
// process 812 gives "a.img.tmp-812-0", then "a.img.tmp-812-1". Staying in the target's directory
// matters because rename cannot cross file systems.
std::string temporary_name_beside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

bool write_all(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    // A short write continues where it stopped: if 4096 of 6144 bytes are taken, the next call
    // offers the remaining 2048. Size 0 succeeds without a write.
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, yet callers build their message from it.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<FileReplacement> FileReplacement::begin(const std::string& path, std::string* why) {
    std::string reason;
    const auto target = target_of(path, reason);
    if (!target) {
        if (why) *why = reason;
        return std::nullopt;
    }
    std::string temporary = temporary_name_beside(target->path);
    // An existing file's copy starts private and then takes the old bits, so
    // it is never more open than the file it replaces.
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, target->mode ? 0600 : 0666);
    if (fd < 0) {
        if (why) *why = system_message(errno);
        return std::nullopt;
    }
    // From here the object owns descriptor and name, so a failing fchmod below also closes and
    // removes the file.
    FileReplacement replacement(fd, std::move(temporary), target->path);
    if (target->mode && fchmod(fd, *target->mode) != 0) {
        if (why) *why = system_message(errno);
        return std::nullopt;
    }
    return replacement;
}

FileReplacement::FileReplacement(int fd, std::string temporary, std::string target)
    : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_)) {
    // A moved-from string may still hold its text; left so, the destructor of the emptied object
    // would unlink the file the new owner is using.
    other.temporary_.clear();
}

FileReplacement::~FileReplacement() { discard(); }

// Can run twice, as it does when commit() fails and the destructor follows: each exchange leaves
// -1 or an empty name behind.
void FileReplacement::discard() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlink(std::exchange(temporary_, {}).c_str());
}

bool FileReplacement::commit(std::string* why) {
    bool done = fsync(fd_) == 0;
    if (done) {
        // fd_ is given up before the result of close is known, so discard() never closes that
        // number again. The rename runs only after sync and close have both succeeded.
        done = ::close(std::exchange(fd_, -1)) == 0 && std::rename(temporary_.c_str(), target_.c_str()) == 0;
    }
    if (!done) {
        // Read before discard(), whose close and unlink may change errno.
        if (why) *why = system_message(errno);
        discard();
        return false;
    }
    // The temporary name is gone after the rename; clearing it keeps the destructor from unlinking
    // it.
    temporary_.clear();
    return true;
}

bool replace_file(const std::string& path, std::string_view bytes, std::string* why) {
    auto replacement = FileReplacement::begin(path, why);
    if (!replacement) return false;
    if (!write_all(replacement->descriptor(), bytes.data(), bytes.size())) {
        if (why) *why = system_message(errno);
        return false;
    }
    return replacement->commit(why);
}

bool replace_file_by(const std::string& path,
                     const std::function<bool(const std::string& temporary, std::string* why)>& produce,
                     std::string* why) {
    auto replacement = FileReplacement::begin(path, why);
    if (!replacement) return false;
    // A false from produce skips commit, and the destructor removes the temporary file. The
    // producer has to write into the existing file, since commit syncs the descriptor opened by
    // begin().
    return produce(replacement->temporary_path(), why) && replacement->commit(why);
}

}  // namespace kt43x
