// The window's look for changes made elsewhere (every second, and when the
// window becomes active) while another program takes the design's write
// lock between two of the look's reads and holds it: the look never waits
// on it, and once the lock is gone the next look, or any change stored
// here, leaves the views showing what the file holds.
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "app/model/design/design_database.h"
#include "app/model/design/register_fields.h"
#include "app/model/rules/group_rules.h"
#include "app/model/session/design_session.h"
#include "app/model/session/session_observer.h"
#include "tests/app/model/catalogue/fake_catalogue.h"
#include "tests/app/model/design/design_database_peer.h"
#include "tests/app/model/session/session_test_access.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kFlow = 0x20C01209u;
constexpr std::uint32_t kPressure = 0x20C0120Au;

// Well under the shortest hold, and far above what a look of this small
// design takes on a loaded machine.
constexpr auto kLookBound = 1s;
// How long the other program tries for the lock, and the test for word
// from it, before either gives up: only a broken run comes near it.
constexpr auto kPatience = 60s;

// Another program on the design. Started before this process opens the
// design, so that it shares none of the design's locks; when told, it takes
// the design's write lock (BEGIN EXCLUSIVE), holds it for `hold` and lets
// it go with nothing changed, so that only what was committed before has
// to show.
class LockingProgram {
 public:
  LockingProgram(const fs::path& design, std::chrono::milliseconds hold) {
    if (::pipe(go_) != 0 || ::pipe(word_) != 0) throw std::runtime_error("no pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("no fork");
    if (pid_ == 0) {
      ::close(go_[1]);
      ::close(word_[0]);
      run(design, hold, go_[0], word_[1]);
    }
    ::close(go_[0]);
    ::close(word_[1]);
  }
  ~LockingProgram() {
    ::close(go_[1]);
    ::close(word_[0]);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  LockingProgram(const LockingProgram&) = delete;
  LockingProgram& operator=(const LockingProgram&) = delete;

  // Has it take the lock, and returns once it holds the lock or waits for
  // it (then holding the lock that keeps every new reader out).
  [[nodiscard]] bool takeLock() {
    if (::write(go_[1], "g", 1) != 1) return false;
    pollfd word{word_[0], POLLIN, 0};
    char said = 0;
    return ::poll(&word, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) == 1 &&
           ::read(word_[0], &said, 1) == 1;
  }

  // Waits until it has let go of the lock and ended; true when all went well.
  [[nodiscard]] bool finish() {
    int status = 0;
    const bool ended = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  struct Word {
    int fd;
    bool said = false;
    Clock::time_point since = Clock::now();
    void say() {
      if (!said) said = ::write(fd, "w", 1) == 1;
    }
  };
  // Says so the first time the lock is refused, and keeps trying.
  static int refused(void* word, int) {
    auto& told = *static_cast<Word*>(word);
    told.say();
    if (Clock::now() - told.since > kPatience) return 0;
    std::this_thread::sleep_for(1ms);
    return 1;
  }

  [[noreturn]] static void run(const fs::path& design, std::chrono::milliseconds hold, int go, int word) {
    char byte = 0;
    if (::read(go, &byte, 1) != 1) ::_exit(2);
    try {
      SQLite::Database db(design.string(), SQLite::OPEN_READWRITE);
      Word told{word};
      sqlite3_busy_handler(db.getHandle(), &LockingProgram::refused, &told);
      db.exec("BEGIN EXCLUSIVE");
      told.say();
      std::this_thread::sleep_for(hold);
      db.exec("ROLLBACK");
      ::_exit(0);
    } catch (...) {
      ::_exit(1);
    }
  }

  int go_[2] = {-1, -1};
  int word_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// What the window shows of a design, as its views read it from the session
// when told: the map's title, the group count, each group's name and the
// name and units of each register of the first group.
struct Shown {
  std::string title;
  std::string count;
  std::vector<std::string> groups;
  std::vector<std::string> registers;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << shown.title << " / " << shown.count << " / groups:";
  for (const std::string& group : shown.groups) *out << ' ' << group;
  *out << " / registers:";
  for (const std::string& row : shown.registers) *out << ' ' << row;
}

std::string describe(const RegisterRow& row) { return row.fwRegisterName.value_or("") + "|" + row.unitStr; }

class Views final : public SessionObserver {
 public:
  explicit Views(DesignSession& session) : session_(session) {
    session_.addObserver(*this);
    readGroups();
    readRegisters();
    readCaptions();
  }
  ~Views() override { session_.removeObserver(*this); }
  Views(const Views&) = delete;
  Views& operator=(const Views&) = delete;

  Shown shown;

 private:
  void groupsChanged() override { readGroups(); }
  void registersChanged() override { readRegisters(); }
  void designSettingsChanged() override { readCaptions(); }
  void readGroups() {
    std::vector<std::string> names;
    for (const GroupRow& row : session_.groups()) names.push_back(row.blockName);
    shown.groups = std::move(names);
    shown.count = session_.groupCountView().text;
  }
  void readRegisters() {
    std::vector<std::string> rows;
    const std::vector<GroupRow> groups = session_.groups();
    if (!groups.empty()) {
      for (const RegisterRow& row : session_.registers(groups.front().blockId)) rows.push_back(describe(row));
    }
    shown.registers = std::move(rows);
  }
  void readCaptions() { shown.title = session_.mapTitle(); }
  DesignSession& session_;
};

// The same, as the file holds it, read by a connection of its own, the
// group count for the target of the given model id.
Shown heldBy(const fs::path& file, std::uint32_t modelId) {
  DesignDatabase reader;
  reader.open(file);
  Shown held;
  held.title = reader.setting("MapName").value_or("");
  const std::vector<GroupRow> groups = reader.groups();
  held.count = groupCountView(groups.size(), modelId).text;
  for (const GroupRow& row : groups) held.groups.push_back(row.blockName);
  if (!groups.empty()) {
    for (const RegisterRow& row : reader.registers(groups.front().blockId)) held.registers.push_back(describe(row));
  }
  return held;
}

// What comes once the other program's lock is gone.
enum class Then { NextLook, StoredChange };

struct LockCase {
  const char* name;
  const char* journalMode;
  std::chrono::milliseconds hold;
  Then then;
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class LookUnderLockTest : public ::testing::TestWithParam<LockCase> {
 protected:
  void SetUp() override {
    catalogue.lists[CatalogueListKind::Config] = testing::makeList(
        {{.registerId = kFlow, .tag = "m32_FC_Flow"}, {.registerId = kPressure, .tag = "m32_FC_Press"}});
    session = std::make_unique<DesignSession>(catalogue, folder / "Tolvane.INI");
    file = folder / "Plant.tvd";
    DesignDatabase writer;
    writer.create(file, {"3.538", "TavroCG2", "North"});
    const std::int64_t block = writer.insertGroup({0, "Meters", 7000, 1, false});
    std::int32_t number = 0;
    for (const auto& [id, tag] : {std::pair{kFlow, "m32_FC_Flow"}, std::pair{kPressure, "m32_FC_Press"}}) {
      RegisterRow row;
      row.blockId = block;
      row.modbusId = number++;
      row.registerId = id;
      row.registerStr = formatRegisterStr(id);
      row.tagIdStr = tag;
      row.modbusFlags = 0x2;
      writer.insertRegister(row);
    }
    connectionOf(writer).exec(std::string("PRAGMA journal_mode=") + GetParam().journalMode);
  }

  testing::TempFolder folder;
  testing::FakeCatalogueLibrary catalogue;
  std::unique_ptr<DesignSession> session;
  fs::path file;
};

TEST_P(LookUnderLockTest, NeverWaitsAndTheViewsCatchUpOnceTheLockIsGone) {
  const LockCase& c = GetParam();
  LockingProgram other(file, c.hold);
  ASSERT_TRUE(session->open(file, false, true).succeeded());
  Views views(*session);
  const std::uint32_t model = session->state().deviceModelId;
  ASSERT_EQ(views.shown, heldBy(file, model));
  // Another copy renames the group and a register: the look has something
  // to re-read.
  {
    DesignDatabase copy;
    copy.open(file);
    GroupRow group = copy.groups().front();
    group.blockName = "Theirs";
    copy.updateGroup(group);
    RegisterRow changed = copy.registers(group.blockId).back();
    changed.fwRegisterName = "Theirs";
    changed.unitStr = "psi";
    copy.updateRegister(changed);
  }

  Clock::duration inHook{};
  SessionTestAccess::setBetweenLookReads(*session, [&] {
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(other.takeLock());
    inHook += Clock::now() - start;
  });
  const Clock::time_point start = Clock::now();
  (void)session->showChangesMadeElsewhere();
  const Clock::duration looked = Clock::now() - start - inHook;
  SessionTestAccess::setBetweenLookReads(*session, nullptr);
  EXPECT_LT(looked, kLookBound) << std::chrono::duration_cast<std::chrono::milliseconds>(looked).count() << " ms";

  ASSERT_TRUE(other.finish());
  if (c.then == Then::NextLook) {
    (void)session->showChangesMadeElsewhere();
  } else {
    session->setMapName("East");
  }
  EXPECT_EQ(views.shown, heldBy(file, model));
  EXPECT_EQ(views.shown.groups, std::vector<std::string>{"Theirs"});
  EXPECT_EQ(views.shown.registers.back(), "Theirs|psi");
}

INSTANTIATE_TEST_SUITE_P(
    HeldBetweenTwoReads, LookUnderLockTest,
    ::testing::Values(LockCase{"For1500msThenALook", "DELETE", 1500ms, Then::NextLook},
                      LockCase{"For1500msThenAChange", "DELETE", 1500ms, Then::StoredChange},
                      LockCase{"For7sThenALook", "DELETE", 7000ms, Then::NextLook},
                      LockCase{"For7sThenAChange", "DELETE", 7000ms, Then::StoredChange},
                      LockCase{"For12sThenALook", "DELETE", 12000ms, Then::NextLook},
                      LockCase{"For12sThenAChange", "DELETE", 12000ms, Then::StoredChange},
                      LockCase{"InWalModeFor1500msThenALook", "WAL", 1500ms, Then::NextLook},
                      LockCase{"InWalModeFor1500msThenAChange", "WAL", 1500ms, Then::StoredChange}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane
