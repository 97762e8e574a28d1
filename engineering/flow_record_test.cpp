#include "engineering/flow_record.h"
#include "engineering/flow_record_reader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <random>
#include <string>

namespace engineering {
namespace {

RecordOptions Gaps(GapRule::Kind kind, int most = 0) {
  RecordOptions options;
  options.gaps = {.kind = kind, .most_filled_steps = most};
  return options;
}

TEST(FlowRecord, ReadsDatedRowsWithTheirIntervalInAnyOfTheSheetsUnits) {
  const FlowRecord daily = ParseFlowRecord(
      "\xEF\xBB\xBF# gauge 17\r\nDate , Flow_CUSECS\r\n2021-02-27,1.5\r\n\r\n2021-02-28,2\r\n"
      "2021-03-01,0\r\n",
      "r.csv");
  EXPECT_EQ(daily.kind, RecordKind::kDated);
  EXPECT_EQ(daily.unit, FlowUnit::kCusecs);
  ASSERT_EQ(daily.size(), 3u);
  EXPECT_DOUBLE_EQ(daily.flow_m3s[1], 2.0 * 0.028316846592);  // in m3/s, once
  EXPECT_DOUBLE_EQ(daily.InUnit(daily.flow_m3s[1]), 2.0);
  EXPECT_DOUBLE_EQ(daily.Hours(2), 24.0);
  EXPECT_EQ(DateText(daily.StartMinute(2), false), "2021-03-01");

  const FlowRecord hourly = ParseFlowRecord(
      "date,flow_gpm\n2020-12-31 22:00,5\n2020-12-31T23:00:00,6\n2021-01-01 00:00,7\n", "h.csv",
      [] {
        RecordOptions imperial;
        imperial.gallon_factor = 1.20009;
        return imperial;
      }());
  EXPECT_TRUE(hourly.has_time_of_day);
  EXPECT_DOUBLE_EQ(hourly.Hours(2), 1.0);
  EXPECT_EQ(MonthText(hourly.StartMinute(2)), "2021-01");
  // The sheet's gallon decides what gpm is.
  EXPECT_DOUBLE_EQ(hourly.flow_m3s[0], 5 * 3.785411784e-3 / 60 * 1.20009);

  // Monthly means: each step lasts its month, dated on its first day, a mid-month day or the
  // month's last day as agencies export them.
  for (const char* text : {"date,flow_m3s\n2020-01-01,1\n2020-02-01,1\n2020-03-01,1\n",
                           "date,flow_m3s\n2020-01-31,1\n2020-02-29,1\n2020-03-31,1\n"}) {
    const FlowRecord monthly = ParseFlowRecord(text, "m.csv");
    EXPECT_TRUE(monthly.monthly) << text;
    EXPECT_DOUBLE_EQ(monthly.Hours(0), 31 * 24.0) << text;
    EXPECT_DOUBLE_EQ(monthly.Hours(1), 29 * 24.0) << text;  // 2020 is a leap year
    EXPECT_EQ(MonthText(monthly.StartMinute(1)), "2020-02") << text;
  }

  const FlowRecord single = ParseFlowRecord("date,flow_cfm\n2021-06-01,3\n", "s.csv");
  EXPECT_DOUBLE_EQ(single.Hours(0), 24.0);
  const FlowRecord litres = ParseFlowRecord("date,flow_L/s\n2021-06-01,300\n", "l.csv");
  EXPECT_EQ(litres.unit, FlowUnit::kM3s);
  EXPECT_DOUBLE_EQ(litres.flow_m3s[0], 0.3);
}

TEST(FlowRecord, ReadsADurationTable) {
  const FlowRecord table = ParseFlowRecord(
      "exceedance_percent\tflow_m3s\n0\t2.5\n50\t1\n50.5\t1\n100\t0.1\n", "fdc.tsv");
  EXPECT_EQ(table.kind, RecordKind::kDuration);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_DOUBLE_EQ(table.exceedance_percent[2], 50.5);
  EXPECT_DOUBLE_EQ(table.flow_m3s[3], 0.1);
}

// The same four days (the second one missing, the third estimated and ice-affected) as each
// agency publishes them, made from the formats' published descriptions (FlowFormatSources()).
struct AgencyExcerpt {
  const char* name;
  const char* text;
  double m3s_per_unit;
  FlowFormat format;
};

TEST(FlowRecord, ReadsEachAgencysFormatToTheSameFlows) {
  const AgencyExcerpt excerpts[] = {
      {"USGS RDB",
       "# U.S. Geological Survey\n# Data for the following 1 site(s)\n#\n"
       "agency_cd\tsite_no\tdatetime\t149044_00060_00003\t149044_00060_00003_cd\n"
       "5s\t15s\t20d\t14n\t10s\n"
       "USGS\t01646500\t2020-01-01\t10.5\tA\nUSGS\t01646500\t2020-01-02\t\tP Ice\n"
       "USGS\t01646500\t2020-01-03\t12\tP:e\nUSGS\t01646500\t2020-01-04\t14\tA\n",
       0.028316846592, FlowFormat::kUsgsRdb},
      {"USGS JSON",
       "{\"type\": \"FeatureCollection\", \"features\": [\n"
       "{\"type\": \"Feature\", \"properties\": {\"time\": \"2020-01-01\", \"value\": \"10.5\", "
       "\"unit_of_measure\": \"ft^3/s\", \"approval_status\": \"Approved\", \"qualifier\": "
       "null}},\n"
       "{\"type\": \"Feature\", \"properties\": {\"time\": \"2020-01-03\", \"value\": \"12\", "
       "\"unit_of_measure\": \"ft^3/s\", \"approval_status\": \"Provisional\", "
       "\"qualifier\": [\"ESTIMATED\"]}},\n"
       "{\"type\": \"Feature\", \"properties\": {\"time\": \"2020-01-04\", \"value\": \"14\", "
       "\"unit_of_measure\": \"ft^3/s\", \"approval_status\": \"Approved\", \"qualifier\": "
       "null}}]}",
       0.028316846592, FlowFormat::kUsgsJson},
      {"HYDAT",
       " ID,PARAM,Date,Value,SYM\n08MF005,1,2020/01/01,10.5,\n08MF005,2,2020/01/01,1.2,\n"
       "08MF005,1,2020/01/02,,B\n08MF005,1,2020/01/03,12,E\n08MF005,1,2020/01/04,14,\n",
       1.0, FlowFormat::kHydatCsv},
      {"GRDC",
       "# Title:                 GRDC STATION DATA FILE\r\n# GRDC-No.:              6335020\r\n"
       "# Unit of measure:                  m\xB3/s\r\n# DATA\r\nYYYY-MM-DD;hh:mm; Value\r\n"
       "2020-01-01;--:--;     10.500\r\n2020-01-02;--:--;   -999.000\r\n"
       "2020-01-03;--:--;     12.000\r\n2020-01-04;--:--;     14.000\r\n",
       1.0, FlowFormat::kGrdc},
  };
  for (const AgencyExcerpt& excerpt : excerpts) {
    const FlowRecord record = ParseFlowRecord(excerpt.text, "x", Gaps(GapRule::kSkip));
    EXPECT_EQ(record.format, excerpt.format) << excerpt.name;
    ASSERT_EQ(record.size(), 4u) << excerpt.name;
    EXPECT_DOUBLE_EQ(record.flow_m3s[0], 10.5 * excerpt.m3s_per_unit) << excerpt.name;
    EXPECT_TRUE(std::isnan(record.flow_m3s[1])) << excerpt.name;
    EXPECT_DOUBLE_EQ(record.flow_m3s[3], 14 * excerpt.m3s_per_unit) << excerpt.name;
    EXPECT_EQ(record.missing_steps, 1u) << excerpt.name;
    const auto estimated = static_cast<std::size_t>(1);
    if (excerpt.format != FlowFormat::kGrdc) {
      EXPECT_EQ(record.flagged_steps[estimated], 1u) << excerpt.name;
    }
  }
}

TEST(FlowRecord, NumbersReadAsFromCharsReadsThem) {
  // The fast path for plain decimals gives the very double the standard library gives.
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 15);
    std::string text = std::to_string(random() % 1000000000000000ull).substr(0, digits);
    const std::size_t point = random() % (text.size() + 1);
    if (point < text.size()) text.insert(point == 0 ? 0 : point, point == 0 ? "0." : ".");
    if (random() % 4 == 0) text.insert(0, "-");
    double expected = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const std::optional<double> read = record_reading::ReadNumber(text);
    ASSERT_TRUE(read) << text;
    ASSERT_EQ(*read, expected) << text;
  }
  for (const char* bad : {"", "-", ".", "1.2.3", "1e", "--1", "0x10", "1,5"}) {
    EXPECT_FALSE(record_reading::ReadNumber(bad)) << bad;
  }
  EXPECT_EQ(record_reading::ReadNumber("1.5e3"), 1500.0);
  EXPECT_EQ(record_reading::ReadNumber("+2"), 2.0);
}

TEST(FlowRecord, ControlBytesInAMessageAreShownEscaped) {
  const char raw[] = "date,flow_m3s\n2021-01-01,1\n2021-01-02,5\x00\x1b[2J\n";
  const std::string text(raw, sizeof raw - 1);
  try {
    ParseFlowRecord(text, "r.csv");
    FAIL() << "accepted a NUL";
  } catch (const RecordError& error) {
    EXPECT_EQ(std::string(error.what()), "r.csv:3: the flow '5\\x00\\x1b[2J' is not a number");
  }
}

TEST(FlowRecord, GapsAreRefusedSkippedOrFilledByTheRule) {
  const char* text = "date,flow_m3s\n2021-01-01,1\n2021-01-04,4\n2021-01-05,5\n";
  const FlowRecord skipped = ParseFlowRecord(text, "g.csv", Gaps(GapRule::kSkip));
  ASSERT_EQ(skipped.size(), 5u);
  EXPECT_EQ(skipped.missing_steps, 2u);
  const FlowRecord filled = ParseFlowRecord(text, "g.csv", Gaps(GapRule::kFill, 2));
  EXPECT_DOUBLE_EQ(filled.flow_m3s[1], 2.0);
  EXPECT_DOUBLE_EQ(filled.flow_m3s[2], 3.0);
  EXPECT_EQ(filled.filled_steps, 2u);
  // Filling never invents flow beyond its neighbours.
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_GE(filled.flow_m3s[i], 1.0);
    EXPECT_LE(filled.flow_m3s[i], 4.0);
  }
  try {
    ParseFlowRecord(text, "g.csv", Gaps(GapRule::kFill, 1));
    FAIL() << "a gap longer than the fill was taken";
  } catch (const RecordError& error) {
    EXPECT_EQ(std::string(error.what()),
              "g.csv:3: a gap of 2 steps after 2021-01-01 is longer than --gaps fill:1 fills");
  }
}

struct BadRecord {
  const char* text;
  const char* message;  // the whole message: the record's name, the line, the fault
};

class BadRecords : public ::testing::TestWithParam<BadRecord> {};

TEST_P(BadRecords, NameTheLine) {
  try {
    ParseFlowRecord(GetParam().text, "r.csv");
    FAIL() << "accepted: " << GetParam().text;
  } catch (const RecordError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FlowRecord, BadRecords,
    ::testing::Values(
        BadRecord{"", "r.csv:1: the record is empty: no header line and no flows"},
        BadRecord{"# only a comment\n\n",
                  "r.csv:2: the record is empty: no header line and no flows"},
        BadRecord{"date,flow_m3s\n", "r.csv:1: the record has a header and no flows"},
        BadRecord{"day,flow_m3s\n",
                  "r.csv:1: the header is not 'date,flow_UNIT' or 'exceedance_percent,flow_UNIT', "
                  "nor that of a gauge format (usgs-rdb, usgs-json, hydat-csv, grdc): "
                  "'day,flow_m3s'"},
        BadRecord{"date,flow_m3s,gauge_number_of_the_station_upstream_of_the_intake_weir\n",
                  "r.csv:1: the header has 3 columns; a record has two: "
                  "'date,flow_m3s,gauge_number_of_the_station_upstream_of_the_in...'"},
        BadRecord{
            "date,flow_lps\n",
            "r.csv:1: the header's second column is not flow_gpm, flow_cfm, flow_cusecs or "
            "flow_m3s (or flow_ and another unit of flow, such as flow_L/s): 'date,flow_lps'"},
        BadRecord{"date,flow\n2021-01-01,1\n",
                  "r.csv:1: the record does not state its flow unit: give --flow-unit"},
        BadRecord{"date,flow_m3s\n2021-01-01 24:00,1\n",
                  "r.csv:2: the date '2021-01-01 24:00' is not YYYY-MM-DD (or YYYY-MM-DD HH:MM)"},
        BadRecord{"date,flow_m3s\n2020-01-31,1\n2020-02-29,1\n2020-03-30,1\n",
                  "r.csv:4: the date 2020-03-30 is not on the record's monthly step (each month's "
                  "last day) after 2020-02-29"},
        BadRecord{"agency_cd\tsite_no\tdatetime\tx_00060_00003\tx_00060_00003_"
                  "cd\n5s\t15s\t20d\t14n\t10s\n"
                  "USGS\t1\t2020-01-01\t5\t\n",
                  "r.csv:3: the qualifier column x_00060_00003_cd has no code for the value '5'"},
        BadRecord{"date,flow_m3s\n2021-01-01,1\n2021-01-02,1,2\n",
                  "r.csv:3: expected two fields, found 3: '2021-01-02,1,2'"},
        BadRecord{"date,flow_m3s\n2021-01-01,1\n2021-01-02,high\n",
                  "r.csv:3: the flow 'high' is not a number"},
        BadRecord{"date,flow_m3s\n2021-01-01,1\n2021-01-02,nan\n",
                  "r.csv:3: the flow 'nan' is not a number"},
        BadRecord{"date,flow_m3s\n2021-01-01,1\n2021-01-02,\n2021-01-03,1\n",
                  "r.csv:3: the flow on 2021-01-02 is missing: the record has a gap (--gaps skip "
                  "or --gaps fill:N takes gaps)"},
        BadRecord{"date,flow_m3s\n2021-01-01,1\n2021-01-02,-0.5\n",
                  "r.csv:3: the flow -0.5 is negative"},
        BadRecord{"date,flow_m3s\n2021-02-29,1\n",
                  "r.csv:2: the date '2021-02-29' is not YYYY-MM-DD (or YYYY-MM-DD HH:MM)"},
        BadRecord{"date,flow_m3s\n2021-01-02,1\n2021-01-01,1\n",
                  "r.csv:3: the date 2021-01-01 is before the line before"},
        BadRecord{"date,flow_m3s\n2021-01-01,1\n2021-01-01,1\n",
                  "r.csv:3: the date 2021-01-01 repeats the line before"},
        BadRecord{"date,flow_m3s\n2021-01-01,1\n2021-01-02,1\n2021-01-04,1\n",
                  "r.csv:4: the date 2021-01-04 leaves a gap after 2021-01-02: the record's "
                  "interval is 1 day (--gaps skip or --gaps fill:N takes gaps)"},
        BadRecord{"date,flow_m3s\n2021-01-01 00:00,1\n2021-01-01 06:00,1\n2021-01-01 09:00,1\n",
                  "r.csv:4: the date 2021-01-01 09:00 comes too soon after 2021-01-01 06:00: the "
                  "record's interval is 360 minutes"},
        BadRecord{"date,flow_m3s\n2021-01-01,1\n2021-01-01 12:00,1\n",
                  "r.csv:3: the date '2021-01-01 12:00' does not have the form of the dates "
                  "before it"},
        BadRecord{"date,flow_m3s\n2021-01-01 08:00,1\n",
                  "r.csv:2: a record of one time of day has no interval: give at least two rows"},
        BadRecord{"exceedance_percent,flow_m3s\n10,2\n10,1\n",
                  "r.csv:3: the table is not monotonic: 10 percent does not rise above the line "
                  "before"},
        BadRecord{"exceedance_percent,flow_m3s\n10,2\n20,2.5\n",
                  "r.csv:3: the table is not monotonic: the flow 2.5 is above the flow of the "
                  "line before, which is exceeded less often"},
        BadRecord{"exceedance_percent,flow_m3s\n101,2\n",
                  "r.csv:2: the exceedance '101' is not a percentage 0 to 100"}));

}  // namespace
}  // namespace engineering
