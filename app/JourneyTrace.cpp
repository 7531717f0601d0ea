#include "app/JourneyTrace.h"

#include "platform/Files.h"
#include "platform/Text.h"

JourneyTrace::JourneyTrace(const std::string& nativePath, SceneManager* manager) : manager_(manager) {
  file_ = platform::OpenWriteFile(nativePath, "a");  // a FIFO of that name would block the start
  if (!file_) return;
  previousObserver_ = manager_->SetEnterObserver([this](const std::string& scene) {
    Add("scene " + scene);
    if (previousObserver_) previousObserver_(scene);
  });
  previousSink_ = SetMissingNameSink([this](std::string_view kind, const std::string& name) {
    Add("missing " + std::string(kind) + " " + name);
    if (previousSink_) previousSink_(kind, name);
  });
}

JourneyTrace::~JourneyTrace() {
  if (!file_) return;
  manager_->SetEnterObserver(std::move(previousObserver_));
  SetMissingNameSink(std::move(previousSink_));
  std::fclose(file_);
}

void JourneyTrace::Add(const std::string& cp932Line) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!written_.insert(cp932Line).second) return;
  // A name that does not convert is still written, with blanks for what CP932 lacks.
  const std::string line = platform::Cp932ToUtf8Lossy(cp932Line) + "\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}
