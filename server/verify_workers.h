// Checking run records off the request path: a few worker threads claim pending records from
// the store (shared with every server on a PostgreSQL database), replay them with the race
// alone and store what they found.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "race/race_replay.h"
#include "score_store.h"

namespace trakvolt::server {

// Tells idle workers that a record was just taken, so that they need not wait for their next
// look at the database.
class RunArrivals {
 public:
  void Arrived();
  // Waits until a record arrives after `seen` (a value of Count()) or `ms` pass.
  void WaitAfter(std::uint64_t seen, std::int64_t ms, const std::atomic<bool>& stop);
  std::uint64_t Count();
  // Wakes every waiter to look at its stop flag.
  void WakeAll();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t count_ = 0;
};

// What the store keeps of a replay's verdict: verified, rejected for another result, or left
// unverified (other rules, other race data, not a record) with the reason.
RunFinding FindingOf(const ReplayOutcome& outcome);

// A name for this process's claims, different for every server start: host, process and a
// random part.
std::string ClaimantName();

class VerifyWorkers {
 public:
  using Check = std::function<ReplayOutcome(std::span<const std::uint8_t> record)>;
  using Report = std::function<void(const std::string& line)>;
  struct Settings {
    int workers = 1;
    std::string claimant;
    // A claim not finished within this is taken over by another worker (its claimant died).
    std::int64_t lease_seconds = 600;
    // How often an idle worker looks for records that came through other servers.
    std::int64_t poll_ms = 1000;
  };
  // Starts the workers. `finished` is called after each stored finding, `report` with each
  // finding that is not a verification and each database failure.
  VerifyWorkers(ScoreStore& store, Check check, Settings settings, Clock clock,
                RunArrivals& arrivals, std::function<void()> finished, Report report);
  // Stops the workers once the records in their hands are stored.
  ~VerifyWorkers();
  VerifyWorkers(const VerifyWorkers&) = delete;
  VerifyWorkers& operator=(const VerifyWorkers&) = delete;

  // Records these workers checked and stored.
  std::int64_t Finished() const { return finished_count_.load(); }

 private:
  void Work();
  bool CheckOne();

  ScoreStore& store_;
  Check check_;
  Settings settings_;
  Clock clock_;
  RunArrivals& arrivals_;
  std::function<void()> finished_;
  Report report_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> finished_count_{0};
  std::vector<std::thread> threads_;
};

}  // namespace trakvolt::server
