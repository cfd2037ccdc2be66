/*
 * Turns a failure met while opening, changing or reading a design into text for the user.
 * failureMessage handles SQLite exceptions: it first asks doorRefusalBehind whether a failure to
 * open or remove a file hides a refusal the design's files recorded in this thread, and words it
 * with doorRefusalWords; otherwise it maps SQLite's primary code to one of the given FailureTexts.
 * Taking the refusal clears it, so only the first caller in a thread sees it.
 * designNotOpenedMessage and designHeldByJournalMessage word a failed open, the latter once
 * unwritableJournalBeside has found a journal the running user may not write. userWords names a
 * user by uid for both.
 */
#include "app/model/design/design_failure.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SQLiteCpp/Exception.h>
#include <fmt/format.h>

#include <cerrno>
#include <vector>

#include "common/guarded_open.h"

namespace tolvane {

namespace {

// The sentence's first letter made a capital one.
std::string sentence(std::string words) {
  // Only an ASCII lower-case first letter is raised: "the file x…" becomes "The file x…". A
  // leading digit, any other byte, or an empty string comes back unchanged.
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') words[0] = static_cast<char>(words[0] - 'a' + 'A');
  return words;
}

}  // namespace

// Every Kind has its own sentence. Where the refused file stood beside the design, `design` names
// that design in the sentence.
std::string doorRefusalWords(const DoorRefusal& refusal, std::string_view design) {
  using Kind = DoorRefusal::Kind;
  const std::string file = refusal.file.string();
  const std::string folder = refusal.folder.string();
  const bool beside = refusal.entry == DoorRefusal::Entry::BesideDesign;
  switch (refusal.kind) {
    case Kind::ForeignLink:
      return fmt::format("the link {} belongs to another user of the shared folder {}, so it is not followed", file,
                         folder);
    case Kind::ForeignFile:
      if (beside) {
        // Whose it is, so that the one who finds it knows whom to ask.
        if (refusal.owner) {
          // The door fills `owner` only for a foreign file it opened and judged; without it the
          // sentence names no one.
          return fmt::format("the file {} beside {} belongs to {}, another user of the shared folder {}", file, design,
                             userWords(*refusal.owner), folder);
        }
        return fmt::format("the file {} beside {} belongs to another user of the shared folder {}", file, design,
                           folder);
      }
      return fmt::format("the file {} belongs to another user of the shared folder {}, so it is left as it is", file,
                         folder);
    case Kind::Link:
      if (beside) return fmt::format("the file {} beside {} is a link", file, design);
      return fmt::format("{} is a link", file);
    case Kind::NotAFile:
      if (beside) return fmt::format("the file {} beside {} is not an ordinary file", file, design);
      return fmt::format("{} is not an ordinary file", file);
    case Kind::TooManyLinks:
      return fmt::format("{} leads through too many links", file);
    case Kind::LinkWithOtherName:
      return fmt::format(
          "the link {} has another name as well (a hard link), so another user of the shared folder {} may have put "
          "it there; it is not followed",
          file, folder);
    case Kind::FileWithOtherName:
      // Not whose it is: the owner of a file given another name says
      // nothing of who gave it.
      if (beside) {
        return fmt::format(
            "the file {} beside {} has another name as well (a hard link), so another user of the shared folder {} "
            "may have put it there",
            file, design, folder);
      }
      return fmt::format(
          "the file {} has another name as well (a hard link), so another user of the shared folder {} may have put "
          "it there",
          file, folder);
  }
  // Reached only for a Kind value that none of the cases lists.
  return fmt::format("{} is refused", file);
}

// The heading already names the design, so the refusal refers to it as "it". The last sentence
// says what was spared: the design, the doubly named file itself, or whatever a link or entry
// leads to.
std::string designNotOpenedMessage(const std::filesystem::path& file, const DoorRefusal& refusal, bool create) {
  const bool beside = refusal.entry == DoorRefusal::Entry::BesideDesign;
  const bool namedElsewhere = refusal.kind == DoorRefusal::Kind::FileWithOtherName;
  return fmt::format("The design {} is not {}:\n{}.\n{}", file.string(), create ? "created" : "opened",
                     doorRefusalWords(refusal, "it"),
                     beside           ? "Opening the design would take that file into it; the design is left as it is."
                     : namedElsewhere ? "The file is left as it is."
                                      : "What it leads to is left as it is.");
}

std::string userWords(uid_t user) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  // A 16384-byte buffer holds the name strings. If the lookup fails or finds no entry, `found`
  // stays null and only the uid is given.
  std::vector<char> buffer(16384);
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && found->pw_name[0] != '\0') {
    return fmt::format("the user {} (uid {})", found->pw_name, user);
  }
  return fmt::format("the user with uid {}", user);
}

std::optional<UnwritableJournal> unwritableJournalBeside(const std::filesystem::path& file) {
  // SQLite names the journal after the design's full name, every link
  // followed (by the door's rule).
  const tavrox::GuardedFolder folder = tavrox::OpenGuardedFolder(file, tavrox::LastLink::Followed);
  // No journal name can be formed from an empty last name, ".", or "..".
  if (!folder.ok() || folder.name.empty() || folder.name == "." || folder.name == "..") return std::nullopt;
  const std::string journal = folder.name + "-journal";
  struct stat status {};
  // A link or a non-regular entry under the journal's name is not this case, so the caller falls
  // back to other words.
  if (::fstatat(folder.fd, journal.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  // Only a definite EACCES for the effective user counts. A writable journal, or any other error,
  // such as the journal vanishing meanwhile, gives nothing. errno is read only when faccessat
  // failed.
  if (::faccessat(folder.fd, journal.c_str(), W_OK, AT_EACCESS) == 0 || errno != EACCES) return std::nullopt;
  std::error_code error;
  // Spelled as SQLite names the journal: absolute and normalized, or the resolved path as it
  // stands if no absolute form could be made.
  std::filesystem::path named = std::filesystem::absolute(folder.resolved, error).lexically_normal();
  if (error) named = folder.resolved;
  return UnwritableJournal{named.string() + "-journal", status.st_uid};
}

std::string designHeldByJournalMessage(const std::filesystem::path& file, const UnwritableJournal& journal,
                                       bool create) {
  const std::string owner = userWords(journal.owner);
  return fmt::format(
      "The design {} is not {}:\nthe file {} beside it belongs to {} and holds a change that was not finished; "
      "undoing it needs that file written, which {} may not do.\nThe design and that file are left as they are; "
      "opening the design as {} undoes the change.",
      file.string(), create ? "created" : "opened", journal.file.string(), owner, userWords(::geteuid()), owner);
}

std::optional<DoorRefusal> doorRefusalBehind(const std::exception& error) {
  const auto* failure = dynamic_cast<const SQLite::Exception*>(&error);
  if (failure == nullptr) return std::nullopt;
  // SQLite says only that it could not open or remove a file: the design's
  // files say which and why when they refused it.
  if ((failure->getErrorCode() & 0xFF) != SQLITE_CANTOPEN && failure->getExtendedErrorCode() != SQLITE_IOERR_DELETE) {
    return std::nullopt;
  }
  // This may still be empty if the door recorded no refusal for this failure.
  return takeDoorRefusal();
}

std::string failureMessage(const std::exception& error, const FailureTexts& texts) {
  const auto* failure = dynamic_cast<const SQLite::Exception*>(&error);
  if (failure == nullptr) return error.what();
  if (const auto refusal = doorRefusalBehind(error)) {
    // For example, "the file x beside the design is a link" becomes "The file x beside the design
    // is a link.\nThe design is left as it is; " followed by texts.notDone.
    return fmt::format("{}.\nThe design is left as it is; {}", sentence(doorRefusalWords(*refusal)), texts.notDone);
  }
  // The primary code: SQLite may report an extended one.
  switch (failure->getErrorCode() & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return std::string(texts.busy);
    case SQLITE_READONLY:
      return std::string(texts.readOnly);
    case SQLITE_FULL:
      return std::string(texts.diskFull);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return std::string(texts.damaged);
    case SQLITE_IOERR:
      return std::string(texts.inputOutputError);
    default:
      return std::string(texts.failed);
  }
}

std::string failureLine(const std::exception& error) {
  // This uses the wording for a change that was not made, the default texts.
  std::string line = failureMessage(error);
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  return line;
}

}  // namespace tolvane
