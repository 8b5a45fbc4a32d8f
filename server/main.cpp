// trakvolt-scores: the game's online score table.
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "archive/image_list.h"
#include "base/process_signals.h"
#include "http_server.h"
#include "operator_jobs.h"
#include "options.h"
#include "platform/data_home.h"
#include "refusal_log.h"
#include "routes.h"
#include "score_store.h"
#include "verify_workers.h"

namespace {

// The race pictures the installed game races on (the working folder's first).
std::string DefaultRaceData() {
  return trakvolt::platform::FindGameDataFile(
             "Data/Res/Res3.dxg", trakvolt::platform::ReadDataHomeInputs(TRAKVOLT_DATA_FROM_BIN,
                                                                         TRAKVOLT_INSTALLED_DATA))
      .string();
}

// One worker per processor at most.
int VerifyWorkerCount(int asked) {
  // hardware_concurrency may report 0 when it cannot tell, so at least one processor is assumed.
  const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  // A request of 0 or less means one worker per processor, and more than the processors is cut
  // down: 8 asked on 4 processors gives 4.
  return asked <= 0 ? processors : std::min(asked, processors);
}

}  // namespace

int main(int argc, char** argv) {
  trakvolt::IgnoreFileSizeSignal();
  using namespace trakvolt::server;
  const auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fputs(parsed.message.c_str(), parsed.help ? stdout : stderr);
    if (!parsed.help) std::fputs("\nTry --help.\n", stderr);
    return parsed.help ? 0 : 2;
  }
  const ServerOptions& options = *parsed.options;
  // Operator jobs open the store with one connection, run, and exit without starting the server; a
  // store that fails to open gives exit 1.
  if (options.command != ServerCommand::Serve) {
    try {
      const auto store = OpenScoreStore(options.db, 1);
      return RunOperatorJob(options, *store, std::cout, std::cerr);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "trakvolt-scores: %s\n", e.what());
      return 1;
    }
  }
  // Wait for SIGINT or SIGTERM in this thread; the server's threads never see them.
  sigset_t stop_signals;
  // The signals are blocked before any thread exists, so every thread started later inherits the
  // mask. sigwait below needs them blocked, and otherwise another thread could take SIGINT and end
  // the process by its default action without running destructors.
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // A write to a client that has closed its socket then fails with an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    // Declared first, the log outlives everything below that writes into it, since locals are
    // destroyed in reverse order.
    RefusalLog log(StandardErrorSink());
    // Without the race pictures everything is served and records wait, unchecked, for a
    // server that has them.
    const std::string race_data = options.race_data.empty() ? DefaultRaceData() : options.race_data;
    std::unique_ptr<trakvolt::TImageList> race_images = std::make_unique<trakvolt::TImageList>();
    try {
      race_images->LoadArchive(race_data);
    } catch (const std::exception& e) {
      std::fprintf(stderr,
                   "trakvolt-scores: no race data (%s): run records are kept pending and not "
                   "checked; give the game's Res3.dxg with --race-data\n",
                   e.what());
      race_images.reset();
    }
    // Declaration order sets the shutdown order: the server goes first, then the workers, the
    // service, and the store last. The workers' lambdas hold references to race_images and
    // service, both declared before them, so those outlive the workers.
    const auto store = OpenScoreStore(options.db, options.db_connections);
    RunArrivals arrivals;
    ScoreService service(options, *store, SystemClockMs, &log, &arrivals);
    std::unique_ptr<VerifyWorkers> workers;
    if (race_images) {
      const trakvolt::TImageList& images = *race_images;
      workers = std::make_unique<VerifyWorkers>(
          *store,
          [&images](std::span<const std::uint8_t> record) {
            return trakvolt::VerifyRunBytes(record, images);
          },
          VerifyWorkers::Settings{VerifyWorkerCount(options.verify_workers), ClaimantName()},
          SystemClockMs, arrivals, [&service] { service.ResultsChanged(); },
          [](const std::string& line) {
            std::fprintf(stderr, "trakvolt-scores: %s\n", line.c_str());
          });
    }
    HttpServer server(options, service, &log);
    // A host with a colon is IPv6 and is printed in brackets: "::" with port 8642 prints
    // "[::]:8642". Port() gives the port actually bound, which is what shows for --listen with
    // port 0.
    const bool v6 = options.listen_host.find(':') != std::string::npos;
    std::printf("trakvolt-scores listening on %s%s%s:%u\n", v6 ? "[" : "",
                options.listen_host.c_str(), v6 ? "]" : "", static_cast<unsigned>(server.Port()));
    // Flushed so that a program reading the output through a pipe sees the address at once.
    std::fflush(stdout);
    int signal_number = 0;
    // Blocks until SIGINT or SIGTERM. Leaving the try block then stops everything through the
    // destructors, and the program exits 0.
    sigwait(&stop_signals, &signal_number);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trakvolt-scores: %s\n", e.what());
    return 1;
  }
  return 0;
}
