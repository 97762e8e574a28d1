#include "console/headless/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

ScriptToken Key(std::string bytes) {
  return ScriptKey{PcKey{std::move(bytes)}};
}
ScriptToken Extended(int scan) {
  return Key(std::string{'\0', static_cast<char>(scan)});
}

struct GoodCase {
  std::string script;
  std::vector<ScriptToken> tokens;
};

class KeyScriptGood : public testing::TestWithParam<GoodCase> {};

TEST_P(KeyScriptGood, ReadsTokens) {
  EXPECT_EQ(ParseKeyScript(GetParam().script), GetParam().tokens) << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, KeyScriptGood,
    testing::Values(
        GoodCase{"", {}}, GoodCase{"a B", {Key("a"), Key(" "), Key("B")}},
        GoodCase{"<Enter><Esc><Bksp><Tab>", {Key("\r"), Key("\x1b"), Key("\b"), Key("\t")}},
        GoodCase{"<ENTER><esc><bKsP><TAB>", {Key("\r"), Key("\x1b"), Key("\b"), Key("\t")}},
        GoodCase{"<F1><f10><F5>", {Extended(59), Extended(68), Extended(63)}},
        GoodCase{"<Up><DOWN><left><Right>",
                 {Extended(72), Extended(80), Extended(75), Extended(77)}},
        GoodCase{"<lt><LT>>", {Key("<"), Key("<"), Key(">")}},
        GoodCase{
            "<wait 2><WAIT 0.5><wait .25><wait 3.><wait 0>",
            {ScriptWait{2000}, ScriptWait{500}, ScriptWait{250}, ScriptWait{3000}, ScriptWait{0}}},
        GoodCase{"<wait 0.0004><wait 0.0005><wait 1.23456>",
                 {ScriptWait{0}, ScriptWait{1}, ScriptWait{1235}}},
        GoodCase{"<wait 86400>", {ScriptWait{86400000}}},
        GoodCase{"<clock 2000-02-29 23:59:59>",
                 {ScriptClock{ClockReading{2000, 2, 29, 23, 59, 59, 0}}}},
        GoodCase{"<dump><Attrs><PALETTE>",
                 {ScriptReport{ReportKind::Dump, ""}, ScriptReport{ReportKind::Attrs, ""},
                  ScriptReport{ReportKind::Palette, ""}}},
        GoodCase{"<png out/a b.png><FB  x.pgm >",
                 {ScriptReport{ReportKind::Png, "out/a b.png"},
                  ScriptReport{ReportKind::Framebuffer, "x.pgm"}}},
        // Code page 437 characters typed as UTF-8; line breaks in a script given as text.
        GoodCase{"é│█\n", {Key("\x82"), Key("\xb3"), Key("\xdb"), Key("\n")}}));

TEST(KeyScript, KeysFileIgnoresLineBreaksEvenInsideTokens) {
  EXPECT_EQ(ParseKeyScript("1\r\n2<En\nter>\n<wait\r\n 1>", LineBreaks::Ignored),
            (std::vector<ScriptToken>{Key("1"), Key("2"), Key("\r"), ScriptWait{1000}}));
}

struct BadCase {
  std::string script;
  std::string message;  // the whole message up to the reason
};

class KeyScriptBad : public testing::TestWithParam<BadCase> {};

TEST_P(KeyScriptBad, NamesTheCulprit) {
  try {
    ParseKeyScript(GetParam().script);
    FAIL() << "accepted " << GetParam().script;
  } catch (const KeyScriptError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.substr(0, GetParam().message.size()), GetParam().message) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, KeyScriptBad,
    testing::Values(BadCase{"abc<wait x>", "bad key script: <wait x> at offset 3:"},
                    BadCase{"<wait>", "bad key script: <wait> at offset 0:"},
                    BadCase{"<wait -1>", "bad key script: <wait -1> at offset 0:"},
                    BadCase{"<wait 1.2.3>", "bad key script: <wait 1.2.3> at offset 0:"},
                    BadCase{"<wait .>", "bad key script: <wait .> at offset 0:"},
                    BadCase{"<wait 86400.001>", "bad key script: <wait 86400.001> at offset 0:"},
                    BadCase{"<wait 99999999999999999999>",
                            "bad key script: <wait 99999999999999999999> at offset 0:"},
                    BadCase{"<clock 2001-02-29 09:00:00>",
                            "bad key script: <clock 2001-02-29 09:00:00> at offset 0:"},
                    BadCase{"<clock 2000-01-03 24:00:00>",
                            "bad key script: <clock 2000-01-03 24:00:00> at offset 0:"},
                    BadCase{"<clock 2000-1-3 9:00:00>",
                            "bad key script: <clock 2000-1-3 9:00:00> at offset 0:"},
                    BadCase{"<clock>", "bad key script: <clock> at offset 0:"},
                    BadCase{"<png>", "bad key script: <png> at offset 0:"},
                    BadCase{"<fb   >", "bad key script: <fb   > at offset 0:"},
                    BadCase{"x<F11>", "bad key script: <F11> at offset 1:"},
                    BadCase{"<F0>", "bad key script: <F0> at offset 0:"},
                    BadCase{"<>", "bad key script: <> at offset 0:"},
                    BadCase{"< Enter>", "bad key script: < Enter> at offset 0:"},
                    BadCase{"<Enter 2>", "bad key script: <Enter 2> at offset 0:"},
                    BadCase{"<dump x>", "bad key script: <dump x> at offset 0:"},
                    BadCase{"ab<Enter", "bad key script: <Enter at offset 2:"},
                    BadCase{"<", "bad key script: < at offset 0:"},
                    // Offsets count bytes: "é" is two.
                    BadCase{"é€", "bad key script: \"€\" (U+20AC) at offset 2:"},
                    BadCase{std::string("a\0b", 3), "bad key script: \"\" (U+0000) at offset 1:"},
                    BadCase{"ab\xff", "bad key script: byte 0xFF at offset 2:"},
                    BadCase{"\xc3", "bad key script: byte 0xC3 at offset 0:"},
                    BadCase{"\xc0\xaf", "bad key script: byte 0xC0 at offset 0:"},
                    BadCase{"\xed\xa0\x80", "bad key script: byte 0xED at offset 0:"}));

TEST(KeyScript, KeysFileOffsetsCountTheIgnoredLineBreaks) {
  EXPECT_THROW(
      {
        try {
          ParseKeyScript("12\n\n<waIt x>", LineBreaks::Ignored);
        } catch (const KeyScriptError& error) {
          EXPECT_STREQ(error.what(),
                       "bad key script: <waIt x> at offset 4: the seconds must be a number from "
                       "0 to 86400");
          throw;
        }
      },
      KeyScriptError);
}

TEST(KeyScript, LongUnclosedTokenIsShortenedInTheMessage) {
  const std::string script = "<" + std::string(100, 'a');
  try {
    ParseKeyScript(script);
    FAIL();
  } catch (const KeyScriptError& error) {
    EXPECT_LT(std::string(error.what()).size(), 120u) << error.what();
  }
}

}  // namespace
}  // namespace console
