/*
 * Keeps one process-wide sink in a function-local static; setting swaps it, and reports reach it
 * only when non-empty.
 */
#include "app/MissingNames.h"

#include <utility>

namespace {
MissingNameSink& Sink() {
  static MissingNameSink sink;
  return sink;
}
}  // namespace

MissingNameSink SetMissingNameSink(MissingNameSink sink) { return std::exchange(Sink(), std::move(sink)); }

void ReportMissingName(std::string_view kind, const std::string& name) {
  if (Sink()) Sink()(kind, name);
}
