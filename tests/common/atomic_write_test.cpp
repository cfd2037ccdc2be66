/*
 * Tests writeFileAtomically on real files in a temporary folder and checks what the folder holds
 * after each write. A write either replaces everything stored under the name or throws and leaves
 * what stands there. The cases cover names of the longest length, two threads writing one file,
 * kept permissions, fifos, folders and links under the name, and temporary files left over or
 * replaced by links, whose names come from TemporaryReplacementName.
 */
#include "common/atomic_write.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_replacement.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

TEST(AtomicWrite, NamesOfTheLongestLengthAFolderTakes) {
  testing::TempFolder folder;
  // 251 n's and ".log" make 255 bytes, the usual longest name for one path component; the
  // assertion below holds that count.
  const auto file = folder / (std::string(251, 'n') + ".log");
  ASSERT_EQ(file.filename().string().size(), 255u);
  writeFileAtomically(file, "first");
  // The pieces are written in order and the empty one adds nothing, so the file reads "sec" + "" +
  // "ond" = "second".
  writeFileAtomically(file, {"sec", "", "ond"});
  EXPECT_EQ(testing::readBytes(file), "second");
}

TEST(AtomicWrite, TwoWritersOfOneFileAtOnceBothSucceed) {
  testing::TempFolder folder;
  const auto file = folder / "Plant.pmap";
  int failures[2] = {0, 0};
  // Writes long enough for the two to overlap in every round.
  const auto writer = [&file](char fill, int& failed) {
    const std::string contents(256 * 1024, fill);
    for (int round = 0; round < 100; ++round) {
      try {
        writeFileAtomically(file, contents, WriteMode::Replace);
      } catch (const std::exception&) {
        ++failed;
      }
    }
  };
  std::thread first(writer, 'a', std::ref(failures[0]));
  std::thread second(writer, 'b', std::ref(failures[1]));
  first.join();
  second.join();
  EXPECT_EQ(failures[0], 0);
  EXPECT_EQ(failures[1], 0);
  const std::string written = testing::readBytes(file);
  // Each write replaces the file whole, so the file holds one writer's 256 KiB of a single letter
  // and never a mix of both.
  EXPECT_TRUE(written == std::string(256 * 1024, 'a') || written == std::string(256 * 1024, 'b'));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
  // Once both threads are done, no temporary file of either writer may remain: the folder holds
  // only the file.
  EXPECT_EQ(entries, 1u);
}

TEST(AtomicWrite, AReplacedFileKeepsItsPermissionsAndAFifoUnderTheNameIsLeftAlone) {
  testing::TempFolder folder;
  const auto file = folder / "Tolvane.INI";
  testing::writeBytes(file, "[Generate]\n");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  writeFileAtomically(file, "[Generate]\nIncludeManual=0\n");
  // The replacement keeps the owner-only read and write bits set on the old file, not the mode a
  // newly made file would get.
  EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(testing::readBytes(file), "[Generate]\nIncludeManual=0\n");

  const auto fifo = folder / "Plant_Exceptions.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A fifo is neither a file nor a link, so the write throws and leaves the fifo where it was.
  EXPECT_THROW(writeFileAtomically(fifo, "log", WriteMode::Replace), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(AtomicWrite, WhatAKilledWriteLeftIsRemovedByTheNextWrite) {
  testing::TempFolder folder;
  const auto file = folder / "Plant.pmap";
  // A temporary file of a write that was killed: nobody holds it any more.
  const auto leftover = folder / tavrox::TemporaryReplacementName(0x5eedf00dcafe0001ull);
  EXPECT_EQ(leftover.parent_path(), folder.path());
  // A temporary name stays within 32 bytes whatever the length of the target's name.
  EXPECT_LE(leftover.filename().string().size(), 32u);
  testing::writeBytes(leftover, "half a map");
  writeFileAtomically(file, "map");
  EXPECT_EQ(testing::readBytes(file), "map");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 1u) << "only the file itself is left";
}

TEST(AtomicWrite, ALinkInPlaceOfTheTemporaryFileIsNotFollowed) {
  testing::TempFolder folder;
  const auto file = folder / "Plant_Manual.html";
  const auto elsewhere = folder / "elsewhere.txt";
  testing::writeBytes(elsewhere, "untouched");
  // The link is planted at a name a temporary file could take, and the write must not write
  // through it into elsewhere.txt.
  std::filesystem::create_symlink(elsewhere, folder / tavrox::TemporaryReplacementName(0x5eedf00dcafe0002ull));
  writeFileAtomically(file, "manual");
  EXPECT_EQ(testing::readBytes(file), "manual");
  EXPECT_EQ(testing::readBytes(elsewhere), "untouched");
}

TEST(AtomicWrite, WhatStandsUnderTheNameIsReplacedOnlyWhenItIsAFileOrALink) {
  testing::TempFolder folder;
  // A file: replaced, and nothing else is left in the folder.
  const auto file = folder / "Plant.pmap";
  testing::writeBytes(file, "older map");
  writeFileAtomically(file, "map", WriteMode::Replace);
  EXPECT_EQ(testing::readBytes(file), "map");
  // A link: written through to what it points at, and the link stays.
  const auto target = folder / "target.txt";
  testing::writeBytes(target, "older log");
  const auto link = folder / "link.log";
  std::filesystem::create_symlink(target, link);
  writeFileAtomically(link, "log");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(testing::readBytes(link), "log");
  // The write goes through the link, so the link and its target read the same new contents.
  EXPECT_EQ(testing::readBytes(target), "log");
  // A folder: the write fails and the folder stays where it was.
  const auto sub = folder / "Plant_Manual.html";
  std::filesystem::create_directory(sub);
  testing::writeBytes(sub / "inside.txt", "kept");
  EXPECT_THROW(writeFileAtomically(sub, "manual"), std::runtime_error);
  EXPECT_EQ(testing::readBytes(sub / "inside.txt"), "kept");

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // The sorted listing names exactly the four entries the test made, so none of the three writes
  // left a temporary file behind.
  EXPECT_EQ(names, (std::vector<std::string>{"Plant.pmap", "Plant_Manual.html", "link.log", "target.txt"}));
}

}  // namespace
}  // namespace tolvane
