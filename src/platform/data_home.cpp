// The working folder's choice: stay beside the data, or the player's folder in the data home.
#include "platform/data_home.h"

#include <cstdlib>
#include <system_error>

namespace trakvolt::platform {
namespace fs = std::filesystem;
namespace {

// What the player's folder links to in the installed data, by the same relative names.
constexpr const char* kInstalledEntries[] = {"Data/Res", "Data/Music", "website.url"};

// A folder holds the game's data when Data/Res inside it is a directory. An empty path is refused
// first, since it would otherwise test Data/Res relative to the current folder; errors count as
// false.
bool HoldsGameData(const fs::path& folder) {
  std::error_code ec;
  return !folder.empty() && fs::is_directory(folder / "Data" / "Res", ec);
}

// An unset variable gives nullopt.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The XDG data home: $XDG_DATA_HOME when it is an absolute path (a relative one is ignored,
// as the XDG rules say), otherwise ~/.local/share.
fs::path DataHomeBase(const DataHomeInputs& in) {
  if (in.xdg_data_home && fs::path(*in.xdg_data_home).is_absolute()) return *in.xdg_data_home;
  if (in.home && fs::path(*in.home).is_absolute()) return fs::path(*in.home) / ".local" / "share";
  throw DataHomeError(
      "there is no folder for your settings and scores: neither XDG_DATA_HOME nor HOME is set "
      "to an absolute path");
}

// Builds the message from what failed, the path and the system's error text.
[[noreturn]] void Fail(const std::string& what, const fs::path& path, const std::error_code& ec) {
  throw DataHomeError(what + " " + path.string() + ": " + ec.message());
}

// Points `link` at `target`, replacing an older link in one rename, so the folder never lacks
// it. A real file or folder there is the player's own and stays.
void RefreshLink(const fs::path& link, const fs::path& target) {
  std::error_code ec;
  // symlink_status does not follow the link, so a link whose target is gone is still seen as a
  // link.
  const fs::file_status st = fs::symlink_status(link, ec);
  const bool is_link = fs::is_symlink(st);
  if (fs::exists(st) && !is_link) return;
  // When there is no installed target, an existing link is removed rather than left dangling, and
  // nothing is created.
  if (!fs::exists(target, ec)) {
    if (is_link) fs::remove(link, ec);
    return;
  }
  // If the link already points at this exact target, there is nothing to do.
  if (is_link && fs::read_symlink(link, ec) == target && !ec) return;
  fs::path fresh = link;
  fresh += ".new";
  // A leftover .new from an interrupted earlier start would make create_symlink fail, so it is
  // removed first.
  fs::remove(fresh, ec);
  fs::create_symlink(target, fresh, ec);
  if (ec) Fail("cannot link the installed " + target.string() + " as", link, ec);
  // The rename replaces the old link in place, so Data/Res, for example, exists at every moment
  // between the two steps.
  fs::rename(fresh, link, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(fresh, ignored);
    Fail("cannot link the installed " + target.string() + " as", link, ec);
  }
}

}  // namespace

DataHomeInputs ReadDataHomeInputs(const fs::path& data_from_bin, const fs::path& configured_data) {
  DataHomeInputs in;
  std::error_code ec;
  in.working_dir = fs::current_path(ec);
  if (ec)
    throw DataHomeError("the folder the game was started from cannot be read: " + ec.message());
  in.xdg_data_home = Env("XDG_DATA_HOME");
  in.home = Env("HOME");
  // The running program's path on Linux. If it cannot be read, data_beside_program stays empty and
  // is skipped later. With the program at /usr/bin/trakvolt and data_from_bin of
  // ../share/trakvolt, the result is /usr/share/trakvolt.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && program.is_absolute())
    in.data_beside_program = (program.parent_path() / data_from_bin).lexically_normal();
  in.configured_data = configured_data;
  return in;
}

fs::path FindGameDataFile(const fs::path& relative, const DataHomeInputs& in) {
  // The first folder where the file is a regular file wins, and empty folders are skipped.
  for (const fs::path& folder : {in.working_dir, in.data_beside_program, in.configured_data}) {
    if (folder.empty()) continue;
    std::error_code ec;
    if (fs::is_regular_file(folder / relative, ec)) return folder / relative;
  }
  // When no copy is found, the working folder's path is returned whether the file exists or not.
  return in.working_dir / relative;
}

DataHome ChooseDataHome(const DataHomeInputs& in) {
  // Starting from a folder that holds the data wins over any installation.
  if (HoldsGameData(in.working_dir)) return DataHome{true, in.working_dir, {}};
  fs::path installed;
  for (const fs::path& candidate : {in.data_beside_program, in.configured_data}) {
    if (HoldsGameData(candidate)) {
      installed = candidate;
      break;
    }
  }
  // The message names only the non-empty candidates. A working folder of /home/p, a beside-program
  // path of /usr/share/trakvolt and no configured prefix give "neither /home/p nor
  // /usr/share/trakvolt holds Data/Res".
  if (installed.empty()) {
    std::string looked;
    for (const fs::path& candidate : {in.data_beside_program, in.configured_data})
      if (!candidate.empty()) looked += (looked.empty() ? "" : " nor ") + candidate.string();
    throw DataHomeError(
        "the game's data is not installed: neither " + in.working_dir.string() +
        (looked.empty() ? "" : " nor " + looked) +
        " holds Data/Res (start the game from its build folder, or install it again)");
  }
  // The data home base is resolved only after the data is found, so missing data is reported
  // before an unusable HOME.
  return DataHome{false, DataHomeBase(in) / "trakvolt", installed};
}

void PrepareDataHome(const DataHome& home) {
  if (home.stay) return;
  const fs::path save = home.folder / "Data" / "Save";
  std::error_code ec;
  fs::create_directories(save, ec);
  if (ec) Fail("cannot create the folder for your settings and scores", save, ec);
  // Catches a Save path that exists but is not a folder.
  if (!fs::is_directory(save, ec))
    throw DataHomeError(save.string() +
                        " is not a folder: your settings and scores cannot be kept");
  for (const char* entry : kInstalledEntries)
    RefreshLink(home.folder / entry, home.installed / entry);
}

DataHome EnterDataHome(const DataHomeInputs& inputs) {
  DataHome home = ChooseDataHome(inputs);
  PrepareDataHome(home);
  std::error_code ec;
  // The folder changes last, after the links exist, so relative paths such as Data/Res resolve
  // inside the chosen folder.
  fs::current_path(home.folder, ec);
  if (ec) Fail("cannot work in", home.folder, ec);
  return home;
}

}  // namespace trakvolt::platform
