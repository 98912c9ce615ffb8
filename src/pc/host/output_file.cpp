// SPDX-License-Identifier: MIT
#include "pc/host/output_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace pc {
namespace {

// Temporary names: short enough for any folder a name fits in, and known to a later run
// as a leftover to remove.
constexpr char temporary_prefix[] = ".retropc-";
constexpr std::size_t temporary_length = sizeof temporary_prefix - 1 + 6;
constexpr std::size_t buffer_limit = std::size_t{64} * 1024;
constexpr int symbolic_link_limit = 40;
constexpr int numbered_limit = 10000;
// A leftover nobody holds may still be one a run has only just made and not yet locked:
// an empty one is left alone for this long. (Unused where locks are not shared.)
[[maybe_unused]] constexpr auto fresh_leftover = std::chrono::minutes(1);

#ifdef O_PATH
constexpr int folder_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// ---- temporary names a signal may have to remove: fixed storage a handler can read.
struct Unfinished {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 a name to remove
    int folder = -1;
    std::array<char, temporary_length + 1> name{};
};
std::array<Unfinished, 8> unfinished;

int hold_unfinished(int folder, const std::string& name) {
    for (std::size_t i = 0; i < unfinished.size(); ++i) {
        int free = 0;
        if (!unfinished[i].state.compare_exchange_strong(free, 1)) continue;
        unfinished[i].folder = folder;
        std::memcpy(unfinished[i].name.data(), name.c_str(), name.size() + 1);
        unfinished[i].state.store(2);
        return static_cast<int>(i);
    }
    return -1;  // more files at once than the table holds: a kill leaves a leftover for a later run
}

void release_unfinished(int slot) {
    if (slot >= 0) unfinished[static_cast<std::size_t>(slot)].state.store(0);
}

// ---- the user's names this process is writing: not there yet, but no numbered name may
// take one (RETROPC_RECORD=retropc-0000.gif and F12 in one run).
struct UserName {
    dev_t device;
    ino_t folder;
    std::string leaf;
};
std::mutex user_names_mutex;
std::vector<UserName> user_names;

bool folder_identity(int folder, dev_t& device, ino_t& inode) {
    struct stat status {};
    if (::fstat(folder, &status) != 0) return false;
    device = status.st_dev;
    inode = status.st_ino;
    return true;
}

void hold_user_name(int folder, const std::string& leaf) {
    UserName name{0, 0, leaf};
    if (!folder_identity(folder, name.device, name.folder)) return;
    const std::lock_guard lock(user_names_mutex);
    user_names.push_back(std::move(name));
}

void release_user_name(int folder, const std::string& leaf) {
    dev_t device = 0;
    ino_t inode = 0;
    if (!folder_identity(folder, device, inode)) return;
    const std::lock_guard lock(user_names_mutex);
    for (auto at = user_names.begin(); at != user_names.end(); ++at) {
        if (at->device == device && at->folder == inode && at->leaf == leaf) {
            user_names.erase(at);
            return;
        }
    }
}

bool user_name_held(int folder, const std::string& leaf) {
    dev_t device = 0;
    ino_t inode = 0;
    if (folder < 0) {
        struct stat status {};
        if (::stat(".", &status) != 0) return false;
        device = status.st_dev;
        inode = status.st_ino;
    } else if (!folder_identity(folder, device, inode)) {
        return false;
    }
    const std::lock_guard lock(user_names_mutex);
    for (const UserName& name : user_names) {
        if (name.device == device && name.folder == inode && name.leaf == leaf) return true;
    }
    return false;
}

// Never 0, 1 or 2: a file of ours must not become a standard stream.
int above_standard_streams(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

std::string error_text(const std::string& path, int error) {
    return "cannot write " + path + ": " + std::strerror(error);
}

// The folder part and the name part of a path.
std::pair<std::string, std::string> split(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The file a name stands for: symbolic links followed to what they point to, which need
// not exist yet. 0, or the reason it cannot be followed.
int follow_links(std::string& path) {
    for (int hops = 0; hops < symbolic_link_limit; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return 0;
        std::array<char, 4096> target{};
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) == target.size()) return ENAMETOOLONG;
        const std::string pointed(target.data(), static_cast<std::size_t>(length));
        if (pointed.starts_with('/')) {
            path = pointed;
        } else {
            path = split(path).first;
            path += '/';
            path += pointed;
        }
    }
    return ELOOP;
}

std::string random_temporary_name() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (static_cast<std::uint64_t>(::getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15u);
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = temporary_prefix;
    for (int i = 0; i < 6; ++i) {
        seed ^= seed >> 29;
        seed *= 0xBF58476D1CE4E5B9u;
        seed ^= seed >> 32;
        name += letters[seed % (sizeof letters - 1)];
    }
    return name;
}

[[maybe_unused]] bool is_temporary_name(const char* name) {
    return std::strncmp(name, temporary_prefix, sizeof temporary_prefix - 1) == 0 &&
           std::strlen(name) == temporary_length;
}

// Held for as long as the file is written, so that another run can tell a leftover (held
// by nobody) from a file being written.
bool lock_whole(int fd) {
#if defined(F_OFD_SETLK) && !defined(__EMSCRIPTEN__)  // locks there are not shared between processes
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
#else
    (void)fd;
    return false;
#endif
}

// Temporary files of runs that were killed before they could remove them.
void remove_leftovers(int folder) {
#if defined(F_OFD_SETLK) && !defined(__EMSCRIPTEN__)  // locks there are not shared between processes
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    const auto now = std::chrono::system_clock::now();
    while (const dirent* entry = ::readdir(entries)) {
        if (!is_temporary_name(entry->d_name)) continue;
        const int fd = ::openat(folder, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && lock_whole(fd)) {
            const auto changed = std::chrono::system_clock::from_time_t(status.st_mtime);
            if (status.st_size > 0 || now - changed > fresh_leftover) ::unlinkat(folder, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(entries);
#else
    (void)folder;
#endif
}

// A name for the unnamed file; 0 or the reason.
int link_unnamed(int fd, int folder, const char* name) {
    char by_descriptor[64];
    std::snprintf(by_descriptor, sizeof by_descriptor, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, by_descriptor, folder, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    const int error = errno;
#ifdef AT_EMPTY_PATH
    if (error == ENOENT && ::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;  // no /proc
#endif
    return error;
}

std::string numbered_file_name(int number, const std::string& extension) {
    char name[32];
    std::snprintf(name, sizeof name, "retropc-%04d.", number);
    return name + extension;
}

// A name in the current folder that a file has, or that a file being written will have.
bool name_taken(const std::string& name) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0 || errno != ENOENT || user_name_held(-1, name);
}

void say_waiting_for_reader(const std::string& path) {
    std::fprintf(stderr, "%s: waiting for a reader of %s\n", program_invocation_short_name, path.c_str());
    std::fflush(stderr);
}

}  // namespace

void remove_unfinished_files() noexcept {
    for (Unfinished& entry : unfinished) {
        if (entry.state.load() == 2) ::unlinkat(entry.folder, entry.name.data(), 0);
    }
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    std::string target = path_;
    if (const int error = follow_links(target); error != 0) fail(error);
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        // Renaming over a device or a pipe would replace it, so those are written in place.
        open_in_place(target);
    } else {
        open_regular(target);
    }
}

OutputFile::OutputFile(NumberedName name) : numbered_(true), extension_(std::move(name.extension)) {
    while (next_number_ < numbered_limit && name_taken(numbered_file_name(next_number_, extension_))) ++next_number_;
    path_ = numbered_file_name(std::min(next_number_, numbered_limit - 1), extension_);
    if (next_number_ == numbered_limit) {
        throw OutputFileError("no free retropc-NNNN." + extension_ + " name left in this folder");
    }
    open_regular(path_);
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::open_in_place(const std::string& target) {
    kind_ = Kind::in_place;
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
        fd_ = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0 && errno == ENXIO) {
            say_waiting_for_reader(path_);
            fd_ = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        } else if (fd_ >= 0) {
            ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        }
    } else {
        fd_ = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    fd_ = above_standard_streams(fd_);
    if (fd_ < 0) fail(errno);
}

void OutputFile::open_regular(const std::string& target) {
    auto [folder, leaf] = split(target);
    if (leaf.empty()) fail(EISDIR);
    leaf_ = std::move(leaf);
    folder_ = above_standard_streams(::open(folder.c_str(), folder_flags));
    if (folder_ < 0) fail(errno);
    remove_leftovers(folder_);
    if (!numbered_) {
        hold_user_name(folder_, leaf_);
        holds_name_ = true;
    }
    struct stat existing {};
    const bool replaces = !numbered_ && ::fstatat(folder_, leaf_.c_str(), &existing, 0) == 0;
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
    fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        kind_ = Kind::unnamed;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        fail(errno);
    }
#endif
    if (fd_ < 0) {
        // This filesystem has no unnamed files: a fresh name of our own beside the file.
        kind_ = Kind::named_temporary;
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            temporary_ = random_temporary_name();
            // Made as the file will stand (the umask applies): it is ours, in the user's folder.
            fd_ = ::openat(folder_, temporary_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) {
            temporary_.clear();
            fail(errno);
        }
        slot_ = hold_unfinished(folder_, temporary_);
        (void)lock_whole(fd_);
    }
    fd_ = above_standard_streams(fd_);
    if (fd_ < 0) fail(errno);
    // A file replaced keeps who may read it.
    if (replaces && S_ISREG(existing.st_mode)) ::fchmod(fd_, existing.st_mode & 07777);
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) throw OutputFileError("cannot write " + path_ + ": already closed");
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    if (buffer_.size() >= buffer_limit) flush();
}

void OutputFile::flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) fail(errno);
        done += static_cast<std::size_t>(written);
    }
    buffer_.clear();
}

void OutputFile::commit() {
    if (fd_ < 0) throw OutputFileError("cannot write " + path_ + ": already closed");
    flush();
    if (kind_ == Kind::unnamed) {
        give_name();  // while the file is open: it has no name to be found by otherwise
        if (::close(std::exchange(fd_, -1)) != 0) {
            const int error = errno;
            ::unlinkat(folder_, leaf_.c_str(), 0);
            fail(error);
        }
    } else {
        if (::close(std::exchange(fd_, -1)) != 0) fail(errno);
        if (kind_ == Kind::named_temporary) give_name();
    }
    discard();
}

void OutputFile::give_name() {
    if (numbered_) {
        if (kind_ == Kind::unnamed) {
            link_numbered();
        } else {
            move_numbered();
        }
        return;
    }
    if (kind_ == Kind::named_temporary) {
        if (::renameat(folder_, temporary_.c_str(), folder_, leaf_.c_str()) != 0) fail(errno);
        release_unfinished(std::exchange(slot_, -1));
        temporary_.clear();
        return;
    }
    const int error = link_unnamed(fd_, folder_, leaf_.c_str());
    if (error == 0) return;
    if (error != EEXIST) fail(error);
    // The name is taken: a name of our own first, then the one rename that replaces it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = random_temporary_name();
        const int link_error = link_unnamed(fd_, folder_, temporary_.c_str());
        if (link_error == EEXIST) continue;
        if (link_error != 0) {
            temporary_.clear();
            fail(link_error);
        }
        slot_ = hold_unfinished(folder_, temporary_);
        if (::renameat(folder_, temporary_.c_str(), folder_, leaf_.c_str()) != 0) fail(errno);
        release_unfinished(std::exchange(slot_, -1));
        temporary_.clear();
        return;
    }
    fail(EEXIST);
}

// Each number in turn from the one foreseen, until a name nobody has is ours.
void OutputFile::link_numbered() {
    for (; next_number_ < numbered_limit; ++next_number_) {
        path_ = numbered_file_name(next_number_, extension_);
        if (user_name_held(folder_, path_)) continue;
        const int error = link_unnamed(fd_, folder_, path_.c_str());
        if (error == 0) return;
        if (error != EEXIST) fail(error);
    }
    fail(EEXIST);
}

void OutputFile::move_numbered() {
    for (; next_number_ < numbered_limit; ++next_number_) {
        path_ = numbered_file_name(next_number_, extension_);
        if (user_name_held(folder_, path_)) continue;
#ifdef RENAME_NOREPLACE
        if (::renameat2(folder_, temporary_.c_str(), folder_, path_.c_str(), RENAME_NOREPLACE) == 0) {
            release_unfinished(std::exchange(slot_, -1));
            temporary_.clear();
            return;
        }
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) fail(errno);
#endif
        // No exclusive rename here: a second name claimed exclusively, the first let go.
        if (::linkat(folder_, temporary_.c_str(), folder_, path_.c_str(), 0) == 0) {
            ::unlinkat(folder_, temporary_.c_str(), 0);
            release_unfinished(std::exchange(slot_, -1));
            temporary_.clear();
            return;
        }
        if (errno != EEXIST) fail(errno);
    }
    fail(EEXIST);
}

void OutputFile::fail(int error) {
    discard();
    throw OutputFileError(error_text(path_, error));
}

void OutputFile::discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    if (!temporary_.empty()) ::unlinkat(folder_, temporary_.c_str(), 0);
    temporary_.clear();
    release_unfinished(std::exchange(slot_, -1));
    if (holds_name_) release_user_name(folder_, leaf_);
    holds_name_ = false;
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
}

}  // namespace pc
