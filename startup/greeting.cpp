// SALUTCAL: the greeting box with the running clock and the date, and the hook loop it keeps
// time in.

#include <charconv>
#include <string>
#include <string_view>

#include "startup/calendar.h"
#include "startup/intro.h"

namespace startup {
namespace {

// Code page 437 double-line box and block characters.
constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD';
constexpr char kVertical = '\xBA';
constexpr char kBlock = '\xDB';

constexpr int kBoxInside = 35;
constexpr int kBoxWidth = kBoxInside + 4;
constexpr int kDateLineWidth = 33;
constexpr int kBorderColour = 14;
constexpr int kShadowColour = 8;
constexpr int kStopClock = 255;

constexpr std::string_view kNoon = "Noon ";

int Value(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

std::string Framed(char left, char fill, char right) {
  return std::string(" ") + left + std::string(kBoxInside, fill) + right + " ";
}

std::string Seconds(console::Console& console) {
  return console.ClockTime().substr(6, 2);
}

class GreetingClock {
 public:
  GreetingClock(console::Console& console, IntroShared& intro)
      : console_(console), intro_(intro), x_(intro.TXTCOL + 2), y_(intro.TXTROW) {}

  void Run() {
    DrawBox();
    seconds_ = Seconds(console_);
    Refresh();
    for (;;) {
      std::string now;
      do {
        CallHooks();
        now = Seconds(console_);
      } while (now == seconds_ && intro_.CLKSTATE < kStopClock);
      seconds_ = now;
      if (intro_.CLKSTATE == kStopClock) return;
      if (seconds_ == "00" && !minute_flag_) {
        minute_flag_ = true;
        Refresh();
        continue;
      }
      if (seconds_ == "01") minute_flag_ = false;
      WriteSeconds();
      // "Noon" shows for the first second only.
      if (suffix_ == kNoon) console_.PrintText(" P.M. ", false);
    }
  }

 private:
  void Colour(int foreground) {
    if (intro_.EgaColour) console_.SetColor(foreground);
  }

  void ShadowThenBorder(const std::string& border) {
    console_.Locate({}, x_ - 2);
    Colour(kShadowColour);
    console_.PrintText(std::string(2, kBlock), false);
    Colour(kBorderColour);
    console_.PrintText(border);
  }

  void DrawBox() {
    console_.Locate(y_, x_);
    Colour(kBorderColour);
    console_.PrintText(Framed(kTopLeft, kHorizontal, kTopRight));
    for (int i = 0; i < 3; ++i) ShadowThenBorder(Framed(kVertical, ' ', kVertical));
    ShadowThenBorder(Framed(kBottomLeft, kHorizontal, kBottomRight));
    console_.Locate({}, x_ - 2);
    Colour(kShadowColour);
    console_.PrintText(std::string(kBoxWidth, kBlock));
  }

  void Refresh() {
    const std::string date = console_.ClockDate();  // mm-dd-yyyy
    const int month = Value(date.substr(0, 2));
    const std::string day_text = date[3] == '0' ? date.substr(4, 1) : date.substr(3, 2);
    const std::string year_text = date.substr(date.size() - 4);
    const int weekday = Weekday(Value(year_text), month, Value(day_text));
    std::string date_line = std::string(kWeekdayNames[weekday]) + ", " +
                            std::string(kMonthNames[month - 1]) + " " + day_text + ", " + year_text;
    if (date_line.size() < kDateLineWidth) date_line.resize(kDateLineWidth, ' ');

    const std::string time = console_.ClockTime();  // hh:mm:ss
    const int hour = Value(time.substr(0, 2));
    minutes_text_ = time.substr(3, 2);
    const int minute = Value(minutes_text_);
    std::string_view greeting;
    if (hour > 11) {
      suffix_ = (hour == 12 && minute == 0) ? kNoon : "P.M. ";
      greeting = hour > 17 ? "Good evening         " : "Good afternoon       ";
    } else {
      suffix_ = (hour == 0 && minute == 0) ? "P.M. " : "A.M. ";
      greeting = hour < 1 ? "Good morning, pumpkin" : "Good morning         ";
    }

    Colour(kBorderColour);
    console_.Locate(y_ + 1, x_ + 4);
    console_.PrintText(greeting);
    const int twelve_hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
    hour_text_ = " " + std::to_string(twelve_hour);
    console_.Locate({}, x_ + 4);
    console_.PrintText("System clock reads");
    console_.Locate({}, x_ + 4);
    console_.PrintText(date_line);
    console_.Locate(y_ + 2, x_ + 22);
    console_.PrintText(hour_text_ + ":" + minutes_text_ + ":" + "   " + suffix_, false);
    WriteSeconds();
  }

  void WriteSeconds() {
    console_.Locate(y_ + 2, hour_text_.size() == 2 ? x_ + 28 : x_ + 29);
    console_.PrintText(seconds_, false);
  }

  void CallHooks() {
    console_.Locate(hook_row_, hook_column_);
    if (intro_.CLKSTATE == 1) DEMOTASK(console_, intro_);
    if (intro_.CLKSTATE > 1 && intro_.TIMETASK) {
      intro_.TIMETASK(console_, intro_);
    } else if (intro_.CLKSTATE != kStopClock) {
      // No hook could ever end the clock (no host task, or a state out of range): stop rather
      // than keep time for nobody.
      intro_.CLKSTATE = kStopClock;
    }
    hook_row_ = console_.CursorRow();
    hook_column_ = console_.CursorColumn();
  }

  console::Console& console_;
  IntroShared& intro_;
  const int x_;
  const int y_;
  std::string seconds_;
  std::string hour_text_;
  std::string minutes_text_;
  std::string suffix_;
  int hook_row_ = 1;
  int hook_column_ = 1;
  bool minute_flag_ = false;
};

}  // namespace

void SALUTCAL(console::Console& console, IntroShared& intro) {
  GreetingClock(console, intro).Run();
}

void DEMOTASK(console::Console& console, IntroShared& intro) {
  console.Locate(intro.TXTROW + 7, intro.TXTCOL + 3);
  if (intro.EgaColour) console.SetColor(kShadowColour);
  console.PrintText(" The procedure SALUTCAL displays this");
  const std::string block(2, kBlock);
  for (const std::string& line :
       {block + " clock/calendar, which can run user  ",
        block + " code in TIMETASK while timekeeping. ", std::string(kBoxInside, kBlock)}) {
    console.Locate({}, intro.TXTCOL + 1);
    console.PrintText(line);
  }
  if (intro.EgaColour) console.SetColor(kBorderColour);
  intro.CLKSTATE = 2;
}

}  // namespace startup
