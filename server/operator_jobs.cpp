// Listing, removing and backing up results for the operator.
#include "operator_jobs.h"

#include <exception>

#include "html_pages.h"
#include "routes.h"
#include "text_escape.h"

namespace trakvolt::server {
namespace {

// A value outside the four named states prints "unknown" rather than nothing.
const char* StateName(RunState state) {
  switch (state) {
    case RunState::Unverified:
      return "unverified";
    case RunState::Pending:
      return "pending";
    case RunState::Verified:
      return "verified";
    case RunState::Rejected:
      return "rejected";
  }
  return "unknown";
}

// CountryFilter, shared with the web routes, refuses a country a player could not type. The
// refused text is made valid before printing, so it cannot break the message line.
int List(const ServerOptions& options, ScoreStore& store, std::ostream& out, std::ostream& err) {
  const auto country = CountryFilter(options.list_country);
  if (!country) {
    err << "--country: not a country a player can type: " << ValidText(options.list_country)
        << "\n";
    return 1;
  }
  // Tab-separated, one result a line; the texts made valid, so that no row can break a line.
  out << "id\tscore\tdate (UTC)\taddress\tname\tcountry\tstate\tfound\n";
  // With --rejected the rejected results are listed instead of the public ones.
  const RowSet which = options.list_rejected ? RowSet::Rejected : RowSet::Public;
  for (const ScoreRow& r : store.Top(options.list_limit, *country, which))
    out << r.id << '\t' << r.score << '\t' << FormatDate(r.created) << '\t' << ValidText(r.address)
        << '\t' << ValidText(r.name) << '\t' << ValidText(r.country) << '\t' << StateName(r.state)
        << '\t' << ValidText(r.found) << '\n';
  return 0;
}

}  // namespace

// Any exception from the store becomes a line on `err` and exit 1. Serve is not an operator's job
// and falls through to the same error.
int RunOperatorJob(const ServerOptions& options, ScoreStore& store, std::ostream& out,
                   std::ostream& err) {
  try {
    switch (options.command) {
      case ServerCommand::List:
        return List(options, store, out, err);
      case ServerCommand::Remove:
        // False means no row had that id.
        if (!store.Remove(options.remove_id)) {
          err << "no result with id " << options.remove_id << "\n";
          return 1;
        }
        out << "removed result " << options.remove_id << "\n";
        return 0;
      case ServerCommand::Backup:
        store.Backup(options.backup_path);
        out << "backed up " << options.db << " to " << options.backup_path << "\n";
        return 0;
      case ServerCommand::Serve:
        break;
    }
    err << "not an operator's job\n";
  } catch (const std::exception& e) {
    err << e.what() << "\n";
  }
  return 1;
}

}  // namespace trakvolt::server
