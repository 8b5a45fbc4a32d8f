// The folder of run records beside the save files: each finished run is kept as a file, and
// the folder keeps the ten best runs and the ten latest.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "persist/run_record.h"

namespace trakvolt {

// Inside the save folder (the game's own separators).
inline constexpr const char* kRunsFolder = "Data\\Save\\runs";
inline constexpr int kKeptBestRuns = 10, kKeptLatestRuns = 10;

struct RunFile {
  std::string path;
  std::uint32_t number = 0;  // the files are numbered in the order the runs ended
  RunRecord record;
};

// Writes the record as the next numbered file (written whole under a temporary name, then
// renamed), then removes the records that are neither among the best nor the latest. Raises
// GameError when the file cannot be written; returns its path.
std::string KeepRunRecord(const std::string& folder, const RunRecord& record);

// The folder's readable records, oldest first. Files that are not records of this game (other
// names, damaged, larger than a record can be) are left out, and left alone.
std::vector<RunFile> ListRunRecords(const std::string& folder);

// Puts records in the order the folder ranks them: the best score first, the older of equal
// ones first.
void SortBestFirst(std::vector<RunFile>& files);

// The record with the best score (the older of equal ones), if any.
std::optional<RunFile> BestRunRecord(const std::string& folder);

// Reads a record file with the save files' checks (a regular file of bounded size) and the
// record's own; raises GameError or RunRecordError.
RunRecord ReadRunRecordFile(const std::string& path);

}  // namespace trakvolt
