// SPDX-License-Identifier: MIT
// The writer of every file: where the bytes go for each kind of name (new, replaced, a
// link, a planted link at a numbered name), that nothing shows before the commit, that two
// numbered files at once are two files, and that it never takes a standard stream's number.
#include "pc/host/output_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace pc {
namespace {

namespace fs = std::filesystem;

// Writes files through OutputFile inside a fresh temporary folder and then compares everything the
// folder holds, so a stray temporary file fails a test just as a wrong content does. The fixture
// makes that folder the current one, because numbered names are created there. Tests plant files
// or links first, then construct the OutputFile, write and commit; several look at the folder or
// at a second OutputFile between those steps. The reader here returns an empty string for a file
// it cannot open.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, closed at the end of the statement, so the text is in the file when
// this returns.
void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

void write_whole(OutputFile& file, const std::string& text) {
    file.write(bytes(text));
    file.commit();
}

// What the folder holds: each name, and where a link points.
std::map<std::string, std::string> listing(const fs::path& folder) {
    std::map<std::string, std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        // Links must be asked about first: the folder check and the read below follow them, and
        // would report the target instead.
        if (entry.is_symlink()) {
            names[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else {
            // Folders are named but not entered, so what lies inside one has to be checked another
            // way.
            names[name] = entry.is_directory() ? "(folder)" : read(entry.path());
        }
    }
    return names;
}

class OutputFileTest : public testing::Test {
protected:
    OutputFileTest() {
        // mkdtemp writes the final name over the X's, so it needs a string it can change.
        std::string pattern = (fs::temp_directory_path() / "output-file-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        before_ = fs::current_path();
        fs::current_path(folder_);  // the numbered names are the current folder's
    }
    ~OutputFileTest() override {
        // Leaves the folder before deleting it, so the process is not left with a current folder
        // that is gone.
        fs::current_path(before_);
        fs::remove_all(folder_);
    }
    [[nodiscard]] fs::path at(const std::string& name) const { return folder_ / name; }

    fs::path folder_;
    fs::path before_;
};

// One way a given name can lead somewhere: plant prepares the folder, and after is its complete
// expected listing, so any extra name is a failure.
struct NameCase {
    const char* name;
    std::function<void(const fs::path& folder)> plant;
    const char* given;  // the name written, in the folder
    std::map<std::string, std::string> after;
};

// Lets the test library print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.name; }

class GivenName : public OutputFileTest, public testing::WithParamInterface<NameCase> {};

TEST_P(GivenName, WritesWhereTheNameLeadsAndLeavesNothingElse) {
    const NameCase& c = GetParam();
    c.plant(folder_);
    OutputFile file((folder_ / c.given).string());
    write_whole(file, "new");
    EXPECT_EQ(listing(folder_), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Names, GivenName,
    testing::Values(
        NameCase{"new_name", [](const fs::path&) {}, "shot.png", {{"shot.png", "new"}}},
        NameCase{"regular_file_replaced", [](const fs::path& f) { put(f / "shot.png", "old contents"); }, "shot.png",
                 {{"shot.png", "new"}}},
        NameCase{"link_writes_its_target",
                 [](const fs::path& f) {
                     put(f / "target", "old");
                     fs::create_symlink("target", f / "shot.png");
                 },
                 "shot.png", {{"shot.png", "-> target"}, {"target", "new"}}},
        NameCase{"dangling_link_makes_its_target",
                 [](const fs::path& f) { fs::create_symlink("made", f / "shot.png"); }, "shot.png",
                 {{"shot.png", "-> made"}, {"made", "new"}}},
        NameCase{"chain_of_links_into_a_folder",
                 [](const fs::path& f) {
                     fs::create_directory(f / "sub");
                     // A relative link is resolved from the folder that holds it. shot.png leads
                     // to sub/hop, and "../end" read from sub leads back up, so the new file
                     // appears as end beside shot.png.
                     fs::create_symlink("sub/hop", f / "shot.png");
                     fs::create_symlink("../end", f / "sub" / "hop");
                 },
                 "shot.png", {{"shot.png", "-> sub/hop"}, {"sub", "(folder)"}, {"end", "new"}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(OutputFileTest, TheLongestNameAFolderTakesIsWrittenAsIs) {
    // 255 bytes is the usual limit for one name, so a temporary name formed by adding to this one
    // would not fit.
    const std::string name(255, 'n');
    OutputFile file(at(name).string());
    write_whole(file, "long");
    EXPECT_EQ(listing(folder_), (std::map<std::string, std::string>{{name, "long"}}));
}

TEST_F(OutputFileTest, AReplacedFileKeepsWhoMayReadIt) {
    put(at("shot.png"), "old");
    ::chmod(at("shot.png").c_str(), 0640);
    OutputFile file(at("shot.png").string());
    write_whole(file, "new");
    struct stat status {};
    // Asserted rather than expected, since the mode below means nothing if stat failed.
    ASSERT_EQ(::stat(at("shot.png").c_str(), &status), 0);
    // The mask drops the file type and keeps the permission bits, which must survive the new
    // contents.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(OutputFileTest, NothingShowsUntilTheCommitAndNothingStaysWithout) {
    {
        OutputFile file(at("run.gif").string());
        file.write(bytes(std::string(std::size_t{200} * 1024, 'g')));  // past the buffer: on the disk already
        // The folder iterator also lists names that begin with a dot, so an empty listing means
        // the unfinished file has no name here at all.
        EXPECT_EQ(listing(folder_), (std::map<std::string, std::string>{}));
    }
    EXPECT_EQ(listing(folder_), (std::map<std::string, std::string>{})) << "dropped without a commit";
    OutputFile file(at("run.gif").string());
    file.write(bytes("part"));
    file.discard();
    // A write after the discard must throw, not vanish unnoticed.
    EXPECT_THROW(file.write(bytes("more")), OutputFileError);
    EXPECT_EQ(listing(folder_), (std::map<std::string, std::string>{}));
}

TEST_F(OutputFileTest, NumberedNamesReplaceNothingAndWalkPastPlantedLinks) {
    put(at("victim"), "precious");
    put(at("retropc-0000.png"), "earlier");
    // Both links count as taken, whether or not their target exists. Following the first would
    // overwrite victim and following the second would create missing, so the number moves on from
    // 0000 to 0003.
    fs::create_symlink("victim", at("retropc-0001.png"));
    fs::create_symlink("missing", at("retropc-0002.png"));
    OutputFile file(NumberedName{"png"});
    EXPECT_EQ(file.path(), "retropc-0003.png");
    write_whole(file, "picture");
    EXPECT_EQ(listing(folder_), (std::map<std::string, std::string>{{"victim", "precious"},
                                                                    {"retropc-0000.png", "earlier"},
                                                                    {"retropc-0001.png", "-> victim"},
                                                                    {"retropc-0002.png", "-> missing"},
                                                                    {"retropc-0003.png", "picture"}}));
}

TEST_F(OutputFileTest, TwoNumberedFilesAtOnceAreTwoFiles) {
    // Both are constructed before either commits, so path() is only a forecast until then.
    OutputFile first(NumberedName{"gif"});
    OutputFile second(NumberedName{"gif"});
    EXPECT_EQ(first.path(), "retropc-0000.gif");
    EXPECT_EQ(second.path(), "retropc-0000.gif") << "both foresee the same free number";
    // Committing in reverse order shows that the number goes to whoever commits first. The other
    // finds 0000 taken at its own commit and moves on to 0001 instead of replacing it.
    write_whole(second, "second");
    write_whole(first, "first");
    EXPECT_EQ(second.path(), "retropc-0000.gif");
    EXPECT_EQ(first.path(), "retropc-0001.gif") << "the later one takes the next number";
    EXPECT_EQ(listing(folder_),
              (std::map<std::string, std::string>{{"retropc-0000.gif", "second"}, {"retropc-0001.gif", "first"}}));
}

TEST_F(OutputFileTest, ANumberedFileNeverTakesAUsersNameBeingWritten) {
    // Nothing shows in the folder yet, but the name is already spoken for, so the numbered file
    // starts at 0001 and the user's file still lands on its own name.
    OutputFile users("retropc-0000.gif");
    OutputFile numbered(NumberedName{"gif"});
    EXPECT_EQ(numbered.path(), "retropc-0001.gif");
    write_whole(numbered, "key");
    write_whole(users, "setting");
    EXPECT_EQ(listing(folder_),
              (std::map<std::string, std::string>{{"retropc-0000.gif", "setting"}, {"retropc-0001.gif", "key"}}));
}

TEST_F(OutputFileTest, ItNeverTakesAStandardStreamsNumber) {
    // Keeps a copy of standard input to put back afterwards. With 0 closed it is the lowest free
    // descriptor, the one a plain open would return.
    const int saved = ::dup(STDIN_FILENO);
    ::close(STDIN_FILENO);
    {
        OutputFile file(at("shot.png").string());
        // F_GETFD answers -1 for a descriptor that is not open, so this shows that 0 is still free
        // while the file is held.
        EXPECT_EQ(::fcntl(STDIN_FILENO, F_GETFD), -1) << "descriptor 0 was taken";
        write_whole(file, "x");
    }
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    EXPECT_EQ(read(at("shot.png")), "x");
}

TEST_F(OutputFileTest, LeftoversOfKilledRunsGoAndOnesBeingWrittenStay) {
    put(at(".retropc-Killed"), "half a picture");
    put(at(".retropc-Writes"), "being written");
    // The lock taken below lasts as long as this descriptor, so it is closed only after the other
    // file has been committed.
    const int writer = ::open(at(".retropc-Writes").c_str(), O_WRONLY);
    // Zeroed fields make the lock cover the whole file, and an open file description lock requires
    // the process id to be 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    // This kind of lock belongs to the open file, not to the process, so it conflicts even with
    // another descriptor in this same test. An ordinary record lock would not.
    ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &lock), 0);
    OutputFile file(at("shot.png").string());
    write_whole(file, "x");
    ::close(writer);
    // The unlocked leftover is gone and the locked one is untouched, contents included.
    EXPECT_EQ(listing(folder_), (std::map<std::string, std::string>{{".retropc-Writes", "being written"},
                                                                    {"shot.png", "x"}}));
}

TEST_F(OutputFileTest, FailuresNameTheFileAndTheSystemsReason) {
    // Three different points of failure: a folder that does not exist, a name that is itself a
    // folder, and a device that refuses each write as if full.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {(folder_ / "missing" / "shot.png").string(), "No such file or directory"},
        {folder_.string() + "/", "Is a directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const auto& c : cases) {
        try {
            // Construction, write and commit all sit inside the try, so the case passes whichever
            // of them reports the error.
            OutputFile file(c.path);
            write_whole(file, "x");
            ADD_FAILURE() << c.path << " was written";
        } catch (const OutputFileError& error) {
            EXPECT_EQ(std::string(error.what()), "cannot write " + c.path + ": " + c.reason);
        }
    }
}

}  // namespace
}  // namespace pc
