// The workers that replay pending run records.
#include "verify_workers.h"

#include <unistd.h>

#include <chrono>
#include <exception>

#include "tokens.h"

namespace trakvolt::server {

void RunArrivals::Arrived() {
  {
    std::lock_guard lock(mutex_);
    // Counting under the lock lets WaitAfter compare the count with its seen value without a race;
    // the notification is sent after the lock is released.
    ++count_;
  }
  changed_.notify_all();
}

void RunArrivals::WaitAfter(std::uint64_t seen, std::int64_t ms, const std::atomic<bool>& stop) {
  std::unique_lock lock(mutex_);
  // The predicate guards against spurious wakeups and also returns at once when an arrival
  // happened after `seen` was read, even before this call began to wait.
  changed_.wait_for(lock, std::chrono::milliseconds(ms),
                    [&] { return stop.load() || count_ != seen; });
}

std::uint64_t RunArrivals::Count() {
  std::lock_guard lock(mutex_);
  return count_;
}

void RunArrivals::WakeAll() {
  // Taken and let go, so that a waiter is either asleep (and woken) or yet to see the flag.
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

RunFinding FindingOf(const ReplayOutcome& outcome) {
  using Verdict = ReplayOutcome::Verdict;
  switch (outcome.verdict) {
    case Verdict::Verified:
      // A verified run carries no found text.
      return {RunState::Verified, {}, outcome.level};
    case Verdict::DifferentResult:
      return {RunState::Rejected, outcome.reason, outcome.level};
    case Verdict::OtherRules:
    case Verdict::OtherRaceData:
    case Verdict::Damaged:
      break;
  }
  // Not checkable by this server: neither a proof nor a forgery.
  return {RunState::Unverified, outcome.reason.empty() ? "not checked" : outcome.reason,
          outcome.level};
}

std::string ClaimantName() {
  char host[256] = {};
  // One byte less than the zeroed buffer keeps a terminating zero even when the host name is cut;
  // on failure the host part is empty.
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  // The result reads host:pid: followed by the first eight characters of a fresh token.
  return std::string(host) + ":" + std::to_string(::getpid()) + ":" + NewToken().substr(0, 8);
}

VerifyWorkers::VerifyWorkers(ScoreStore& store, Check check, Settings settings, Clock clock,
                             RunArrivals& arrivals, std::function<void()> finished, Report report)
    : store_(store),
      check_(std::move(check)),
      settings_(std::move(settings)),
      clock_(std::move(clock)),
      arrivals_(arrivals),
      finished_(std::move(finished)),
      report_(std::move(report)) {
  // The threads start only after every member is set, since Work uses them at once.
  for (int i = 0; i < settings_.workers; ++i) threads_.emplace_back([this] { Work(); });
}

VerifyWorkers::~VerifyWorkers() {
  // The flag is set before WakeAll, so each waiter either wakes now or sees the flag before it
  // sleeps; join then waits until any run a worker is checking has been finished and stored.
  stop_ = true;
  arrivals_.WakeAll();
  for (std::thread& t : threads_) t.join();
}

void VerifyWorkers::Work() {
  while (!stop_) {
    // Read before the check, so an arrival during CheckOne makes the wait below return at once.
    const std::uint64_t seen = arrivals_.Count();
    bool checked = false;
    try {
      checked = CheckOne();
    } catch (const std::exception& e) {
      // The database is away for a moment: the claim, if any, comes back when its lease ends.
      report_(std::string("checking run records: ") + e.what());
    }
    // After a job the loop looks again without waiting, to drain the pending records; it waits
    // only when none was found or the store failed.
    if (!checked) arrivals_.WaitAfter(seen, settings_.poll_ms, stop_);
  }
}

bool VerifyWorkers::CheckOne() {
  // Now is in seconds, the clock's value divided by 1000, so the lease ends lease_seconds later.
  const std::int64_t now = clock_() / 1000;
  const auto job = store_.ClaimRun(settings_.claimant, now, now + settings_.lease_seconds);
  if (!job) return false;
  ReplayOutcome outcome;
  try {
    outcome = check_(job->record);
  } catch (const std::exception& e) {
    // A replay that throws is stored as Damaged, which FindingOf leaves unverified with the reason
    // "damaged: ...".
    outcome.verdict = ReplayOutcome::Verdict::Damaged;
    outcome.reason = std::string("damaged: ") + e.what();
  }
  const RunFinding finding = FindingOf(outcome);
  // When the store does not take the finding for this claimant, nothing is counted or reported,
  // but true still sends the worker straight back for another job.
  if (!store_.FinishRun(job->id, settings_.claimant, finding)) return true;
  ++finished_count_;
  finished_();
  if (finding.state == RunState::Verified)
    report_("result " + std::to_string(job->id) + " verified");
  else if (finding.state == RunState::Rejected)
    report_("result " + std::to_string(job->id) + " rejected: " + finding.found);
  else if (finding.state == RunState::Unverified)
    report_("result " + std::to_string(job->id) + " left unverified: " + finding.found);
  return true;
}

}  // namespace trakvolt::server
