// Keeping, listing and reading run record files.
#include "persist/run_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "base/file_replace.h"
#include "base/game_error.h"
#include "persist/save_file.h"
#include "platform/platform.h"

namespace trakvolt {
namespace {

namespace fs = std::filesystem;

// "run-000042.run" (six digits at least, nine at most): the number, or none for any other name.
std::optional<std::uint32_t> RunNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "run-", kSuffix = ".run";
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  const std::size_t digits = name.size() - kPrefix.size() - kSuffix.size();
  if (digits < 6 || digits > 9) return std::nullopt;
  std::uint32_t n = 0;
  for (std::size_t i = kPrefix.size(); i < kPrefix.size() + digits; ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint32_t>(name[i] - '0');
  }
  return n;
}

std::string RunName(std::uint32_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "run-%06u.run", number);
  return name;
}

// The highest number among the folder's record names, readable or not.
std::uint32_t LastNumber(const std::string& native_folder) {
  std::uint32_t last = 0;
  std::error_code ec;
  for (fs::directory_iterator it(native_folder, ec), end; !ec && it != end; it.increment(ec))
    if (auto n = RunNumber(it->path().filename().string())) last = std::max(last, *n);
  return last;
}

}  // namespace

RunRecord ReadRunRecordFile(const std::string& path) {
  static_assert(kMaxRunRecordBytes <= kMaxSaveFileSize);
  const std::string bytes = ReadSaveFile(path);
  return DecodeRunRecord(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<RunFile> ListRunRecords(const std::string& folder) {
  const std::string native = platform::NativePath(folder);
  std::vector<RunFile> files;
  std::error_code ec;
  for (fs::directory_iterator it(native, ec), end; !ec && it != end; it.increment(ec)) {
    const auto number = RunNumber(it->path().filename().string());
    if (!number) continue;
    try {
      files.push_back({it->path().string(), *number, ReadRunRecordFile(it->path().string())});
    } catch (const std::exception&) {
      // not a record this game can read: not ours to judge or remove
    }
  }
  std::sort(files.begin(), files.end(),
            [](const RunFile& a, const RunFile& b) { return a.number < b.number; });
  return files;
}

void SortBestFirst(std::vector<RunFile>& files) {
  // Listed oldest first, so a stable sort keeps the older of equal scores ahead.
  std::stable_sort(files.begin(), files.end(), [](const RunFile& a, const RunFile& b) {
    return a.record.score > b.record.score;
  });
}

std::optional<RunFile> BestRunRecord(const std::string& folder) {
  std::vector<RunFile> files = ListRunRecords(folder);
  if (files.empty()) return std::nullopt;
  SortBestFirst(files);
  return std::move(files.front());
}

std::string KeepRunRecord(const std::string& folder, const RunRecord& record) {
  const std::string native = platform::NativePath(folder);
  std::error_code ec;
  fs::create_directories(native, ec);
  if (ec) throw GameError(IoErrorMessage(ec.value()) + ": " + native);
  const std::vector<std::uint8_t> bytes = EncodeRunRecord(record);
  if (bytes.size() > kMaxRunRecordBytes) throw GameError("The run is too long to keep");
  const std::uint32_t last = LastNumber(native);
  if (last >= 999'999'999u) throw GameError("The runs folder is full");
  const std::string path = SaveFilePath(folder, RunName(last + 1));
  PendingFile file(path,
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  file.Commit();

  // The best by score (older first among equals) and the latest by number stay.
  std::vector<RunFile> files = ListRunRecords(folder);
  std::set<std::uint32_t> keep;
  for (std::size_t i = files.size() > kKeptLatestRuns ? files.size() - kKeptLatestRuns : 0;
       i < files.size(); ++i)
    keep.insert(files[i].number);
  SortBestFirst(files);
  for (std::size_t i = 0; i < files.size() && i < kKeptBestRuns; ++i) keep.insert(files[i].number);
  for (const RunFile& f : files)
    if (!keep.contains(f.number)) fs::remove(f.path, ec);
  file.SyncFolder();
  return path;
}

}  // namespace trakvolt
