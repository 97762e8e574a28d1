#pragma once
// The front end of headless runs: the virtual screen is the console's screen model, keys come
// from a key script one at a time, the clock is virtual, and the script's reports go to an
// output stream (standard output in a real run).
//
// Timing: the script is worked through at the program's polls of the keyboard (PeekKey,
// Idle) and at its pauses. A poll runs the tokens after the last key taken, in order, up to
// the next key, which is then offered until the program takes it, or up to a <wait>, which
// lets virtual time pass at each empty poll until it is over. An empty poll with the script
// used up ends the run (ProgramEnd{0}). When the program ends by itself, Finish runs the
// reports that follow the last key taken, up to the next key, against the final screen.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "console/frontend.h"
#include "console/headless/key_script.h"
#include "console/headless/virtual_clock.h"

namespace console {

// A <png> or <fb> file that could not be written, or a report that could not reach its
// stream: the run ends with exit status 2. Not a std::exception, so that no program code
// that catches those can swallow it.
struct HeadlessOutputFailure {
  std::string message;
};

inline constexpr std::uint32_t kHeadlessRandomSeed = 20000103;

struct HeadlessOptions {
  Display display = Display::ColourEga;
  ClockReading clock;  // 2000-01-03 09:00:00
  std::vector<ScriptToken> script;
};

class HeadlessFrontEnd : public FrontEnd {
 public:
  HeadlessFrontEnd(HeadlessOptions options, std::ostream& out);

  Display DisplayFound() const override { return display_; }
  void Attach(const ScreenModel& model) override { model_ = &model; }
  void Present() override {}
  std::optional<PcKey> PeekKey() override;
  void TakeKey() override;
  void Idle() override;
  void Pause(double seconds) override;
  ClockReading Now() const override { return clock_.Reading(); }
  std::uint32_t RandomSeed() const override { return kHeadlessRandomSeed; }

  // The program has ended by itself: runs the reports after the last key taken, up to the
  // next key. Does nothing the second time.
  void Finish();

 private:
  void RunDueTokens();
  void Report(const ScriptReport& report);
  void Write(const std::string& text);
  const ScriptKey* OfferedKey() const;

  Display display_;
  VirtualClock clock_;
  std::vector<ScriptToken> script_;
  std::ostream& out_;
  const ScreenModel* model_ = nullptr;
  std::size_t next_ = 0;      // the first token not yet worked through
  bool key_offered_ = false;  // script_[next_] is a key the program has not taken yet
  std::int64_t wait_left_ms_ = 0;
  bool finished_ = false;
};

}  // namespace console
