/*
 * Checks that files are read whole within a size limit, and that reads bound to a folder cannot
 * leave it. Real files, links, folders and a pipe are laid out in a temporary directory, and each
 * read hands back an error code, a message and the bytes. A failed read carries no bytes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/storage/TempDir.h"
#include "engine/platform/Files.h"

using engine::FileError;
using engine::Files;
namespace fs = std::filesystem;

namespace {

class FilesTest : public testing::Test {
protected:
    // Creates the parent folders as needed. The stream is a temporary that closes at the end of
    // its statement, so the text is in the file before the path is returned.
    fs::path Write(const fs::path& relative, const std::string& text) {
        fs::path path = m_dir.path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    TempDir m_dir;
};

// Only regular files are read, whole, up to the limit; nothing else may abort or hang.
TEST_F(FilesTest, ReadTakesRegularFilesWithinTheLimitOnly) {
    Write("ten", "0123456789");
    Write("empty", "");
    fs::create_directory(m_dir.path() / "folder");
    ASSERT_EQ(::mkfifo((m_dir.path() / "fifo").c_str(), 0600), 0);
    fs::create_symlink(m_dir.path() / "ten", m_dir.path() / "link");
    struct Case {
        const char* name;
        size_t limit;
        FileError error;
        size_t size;
    };
    // The limit is inclusive: ten bytes pass at 10 and fail at 9, and an empty file passes at 0. A
    // link is judged by its target. "ten/below" treats a regular file as a folder and counts as
    // Missing. Opening the pipe to read would block, as it has no writer.
    for (const Case c : {Case{"ten", 10, FileError::None, 10},
                         {"ten", 9, FileError::TooLarge, 0},
                         {"empty", 0, FileError::None, 0},
                         {"link", 100, FileError::None, 10},
                         {"folder", 100, FileError::NotAFile, 0},
                         {"fifo", 100, FileError::NotAFile, 0},
                         {"missing", 100, FileError::Missing, 0},
                         {"ten/below", 100, FileError::Missing, 0}}) {
        SCOPED_TRACE(testing::Message() << c.name << " limit " << c.limit);
        const engine::FileBytes read = Files::Read(m_dir.path() / c.name, c.limit);
        EXPECT_EQ(read.error, c.error) << read.message;
        EXPECT_EQ(read.bytes.size(), c.size);
        if (c.error != FileError::None) {
            EXPECT_NE(read.message.find(c.name), std::string::npos) << read.message;
        }
    }
    const auto bytes = Files::Read(m_dir.path() / "ten").bytes;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
}

TEST_F(FilesTest, AHugeFileIsRefusedFromItsSizeAlone) {
    const fs::path path = m_dir.path() / "huge";
    std::ofstream(path).close();
    fs::resize_file(path, uintmax_t{1} << 40);  // sparse: costs no disk
    // The file claims 1 TiB against a limit of 16 MiB, so it has to be turned down before its
    // contents are read.
    const engine::FileBytes read = Files::Read(path, size_t{16} << 20);
    EXPECT_EQ(read.error, FileError::TooLarge);
    EXPECT_TRUE(read.bytes.empty());
}

TEST_F(FilesTest, ReadInsideKeepsToItsFolderThroughLinksToo) {
    Write("assets/art/a.svg", "<svg/>");
    Write("assets/sub/b.txt", "b");
    Write("secret", "secret");
    // This link stays within assets and is allowed. The next two lead out: one straight to a file,
    // the other to the parent folder, so that "up/secret" looks harmless as text.
    fs::create_directory_symlink(m_dir.path() / "assets" / "sub", m_dir.path() / "assets" / "art" / "inner");
    fs::create_symlink(m_dir.path() / "secret", m_dir.path() / "assets" / "art" / "out.svg");
    fs::create_directory_symlink(m_dir.path(), m_dir.path() / "assets" / "up");
    // A sibling folder whose name starts like the assets folder's is still outside it.
    Write("assets2/c.txt", "c");
    // Compared as plain text, the path of assets2 begins with that of assets. The check has to
    // compare whole path components.
    fs::create_symlink(m_dir.path() / "assets2" / "c.txt", m_dir.path() / "assets" / "c.txt");
    const fs::path assets = m_dir.path() / "assets";
    const std::string absolute = (m_dir.path() / "secret").string();
    struct Case {
        std::string path;
        FileError error;
    };
    // The row with the zero byte passes its length, 9 + 1 + 1 = 11, so that the string keeps what
    // follows the zero; a C call would stop there and open art/a.svg. "." and "art" lie inside the
    // folder but are folders themselves, hence NotAFile.
    for (const Case& c : {Case{"art/a.svg", FileError::None},
                          {"art/./a.svg", FileError::None},
                          {"art/inner/b.txt", FileError::None},
                          {"art/out.svg", FileError::OutsideFolder},
                          {"up/secret", FileError::OutsideFolder},
                          {"c.txt", FileError::OutsideFolder},
                          {"../secret", FileError::OutsideFolder},
                          {"art/../../secret", FileError::OutsideFolder},
                          {absolute, FileError::OutsideFolder},
                          {"", FileError::OutsideFolder},
                          {std::string("art/a.svg\0x", 11), FileError::OutsideFolder},
                          {".", FileError::NotAFile},
                          {"art", FileError::NotAFile},
                          {"art/missing.svg", FileError::Missing}}) {
        SCOPED_TRACE(c.path);
        const engine::FileBytes read = Files::ReadInside(assets, c.path, 100);
        EXPECT_EQ(read.error, c.error) << read.message;
        // Holds in both directions because the files that may be read here all have contents. An
        // empty file in the table would break it.
        EXPECT_EQ(read.bytes.empty(), c.error != FileError::None);
    }
    // The file has six bytes, one over the limit, so being inside the folder does not lift the
    // size check.
    EXPECT_EQ(Files::ReadInside(assets, "art/a.svg", 5).error, FileError::TooLarge);
}

}  // namespace
