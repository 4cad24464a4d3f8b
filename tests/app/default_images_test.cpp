/*
 * Checks where a default image file is looked for: the working folder, then the program's folder,
 * then the data folder of an installed layout. Each test builds its own tree of empty folders
 * through Folders, puts small files in some of them and compares the path that FindDataFile
 * returns. Paths are normalized before they are compared, as one folder can be spelled in several
 * ways. The last test changes the working folder of the whole process and has to put it back.
 */
#include "app/default_images.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace kt43x {
namespace {

namespace fs = std::filesystem;

// A working folder, a program folder and the install data folder of an
// installed layout (bin and data folders as CMake installs them), empty.
struct Folders {
    // root must stay the first member: members are initialized in the order they are declared, and
    // the other three paths are built from it.
    test::TempFolder root;
    fs::path working = root.path / "work";
    fs::path program = root.path / "prefix" / KT43X_TEST_BINDIR;
    fs::path data = root.path / "prefix" / KT43X_TEST_DATADIR / "kt43x";
    Folders() {
        for (const auto& folder : {working, program, data}) fs::create_directories(folder);
    }
    std::vector<fs::path> all() const { return DefaultImageFolders(working, program); }
};

void write(const fs::path& file) { std::ofstream(file, std::ios::binary) << "image"; }

TEST(DefaultImages, TheInstallDataFolderIsFoundFromTheProgramFolder) {
    Folders f;
    EXPECT_EQ(InstallDataFolder(f.program), f.data.lexically_normal());
    EXPECT_TRUE(RunsFromInstall(f.program));
    EXPECT_FALSE(RunsFromInstall(f.working));
    // The layout of the path alone does not make an install; once the data folder is gone, the
    // same program folder no longer counts as one.
    fs::remove(f.data);
    EXPECT_FALSE(RunsFromInstall(f.program));
}

TEST(DefaultImages, WorkingFolderFirstThenBesideTheProgramThenTheInstall) {
    // The values are bits that match the loop below, where bit i stands for in[i]. For example 6 =
    // 2 + 4 writes the image to the program and data folders, and the program's must be found.
    enum Where { kWorking = 1, kProgram = 2, kData = 4 };
    const struct {
        int holding;
        Where found;
    } cases[] = {
        {kWorking | kProgram | kData, kWorking},
        {kWorking | kData, kWorking},
        {kProgram | kData, kProgram},
        {kData, kData},
        {0, kWorking},  // in none: the working folder's, which then fails to load
    };
    for (const auto& c : cases) {
        Folders f;
        const fs::path in[] = {f.working, f.program, f.data};
        for (int i = 0; i < 3; ++i)
            if (c.holding & (1 << i)) write(in[i] / "KT430.img");
        write(f.program / "KT431.img");  // another image is no match
        const fs::path expected = c.found == kWorking ? f.working : c.found == kProgram ? f.program : f.data;
        EXPECT_EQ(fs::path(FindDataFile("KT430.img", f.all())).lexically_normal(),
                  (expected / "KT430.img").lexically_normal())
            << c.holding;
    }
}

TEST(DefaultImages, AFolderOfTheImagesNameIsNoImage) {
    Folders f;
    fs::create_directory(f.working / "KT430.img");
    write(f.data / "KT430.img");
    EXPECT_EQ(fs::path(FindDataFile("KT430.img", f.all())).lexically_normal(),
              (f.data / "KT430.img").lexically_normal());
}

TEST(DefaultImages, TheProcesssWorkingFolderKeepsTheNameBare) {
    Folders f;
    const fs::path previous = fs::current_path();
    fs::current_path(f.working);
    write(f.data / "KT431.img");
    // An empty working folder stands for the process's own, so a name found there, or found
    // nowhere, comes back without a folder.
    const auto folders = DefaultImageFolders({}, f.program);
    EXPECT_EQ(FindDataFile("KT430.img", folders), "KT430.img");
    EXPECT_EQ(fs::path(FindDataFile("KT431.img", folders)).lexically_normal(),
              (f.data / "KT431.img").lexically_normal());
    write(f.working / "KT431.img");
    EXPECT_EQ(FindDataFile("KT431.img", folders), "KT431.img");
    fs::current_path(previous);
}

}  // namespace
}  // namespace kt43x
